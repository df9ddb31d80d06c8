#pragma once
// What a visit of the village has done on its stage that the stage's story
// and PLAY's rules read: the buildings finished (FinishedBuildCount, upgrade.h),
// the stage's quest answered, its event over (the portal's opening, a parasite
// hunt). A visit of a new stage starts with none of it. Every save keeps it
// with the village and loading the save puts it back (village_save.h), so a
// visit continued from the save (after a quit, or from the island map) goes
// on as the visit it continues: what was built still counts for the
// build-first rule, an answered quest is not asked again, an event that is
// over does not come back.
namespace kelp {

struct TStageVisit {
  int stage = 0;           // the stage it belongs to; 0 for none
  int finishedBuilds = 0;  // buildings finished on the stage
  int questDone = 0;       // the stage's quest was answered (the Nameless One's, Orbus's)
  int eventOver = 0;       // the stage's event (the portal's opening, a hunt) and the story closing it are over
};

// The visit under way. Its finishedBuilds is not kept here: the live count is
// FinishedBuildCount.
extern TStageVisit StageVisit;

// The visit under way as the save keeps it.
TStageVisit CurrentStageVisit();
// Makes `v` the visit under way, FinishedBuildCount included.
void SetStageVisit(const TStageVisit& v);
// The village shows at `stage`. A visit continued from the save goes on when
// the save held that stage's; one whose save held none counts, on stage 2,
// every building as finished on it (nothing can be built before). Anything
// else begins a new, empty visit.
void BeginStageVisit(int stage, bool continued);

}  // namespace kelp
