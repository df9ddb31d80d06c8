#include "village/stage_visit.h"

#include "village/upgrade.h"

namespace kelp {

TStageVisit StageVisit;

TStageVisit CurrentStageVisit() {
  TStageVisit v = StageVisit;
  v.finishedBuilds = FinishedBuildCount;
  return v;
}

void SetStageVisit(const TStageVisit& v) {
  StageVisit = v;
  FinishedBuildCount = v.finishedBuilds;
}

void BeginStageVisit(int stage, bool continued) {
  if (continued && stage > 0 && StageVisit.stage == stage) return;
  TStageVisit fresh;
  fresh.stage = stage;
  // A save from before visits were kept: the second stage's BUILD is the
  // first one open, so all that stands was bought on it.
  if (continued && stage == 2)
    for (const Ref<TUpgrade>& u : Upgrades) fresh.finishedBuilds += u->built ? 1 : 0;
  SetStageVisit(fresh);
}

}  // namespace kelp
