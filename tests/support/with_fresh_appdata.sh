#!/bin/sh
# with_fresh_appdata.sh COMMAND [ARGS...]: runs the command with APPDATA set to
# a fresh folder under $TMPDIR (or /tmp), removed afterwards, so a run of the
# game neither reads what an earlier run left nor leaves anything behind.
dir=$(mktemp -d "${TMPDIR:-/tmp}/kelp-appdata-XXXXXX") || exit 1
APPDATA=$dir "$@"
status=$?
rm -rf "$dir"
exit $status
