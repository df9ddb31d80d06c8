#pragma once
// The words the screens name the campaign's parts with, entries of the
// language table. A stage is one to three rounds played from the village;
// each round is a level, and the level select and its games name a level by
// its own number. The flying captions, the panel by the score and the texts
// at a win all take their word from here, so one thing has one name.
namespace kelp::words {

inline constexpr int kLevel = 6;           // "Level"
inline constexpr int kRound = 7;           // "Round"
inline constexpr int kStage = 63;          // "Stage"
inline constexpr int kLevelComplete = 4;   // a level-select game won
inline constexpr int kRoundComplete = 5;   // a round won, more of its stage to come
inline constexpr int kStageComplete = 64;  // the last round of a stage won

// The word of the number the panel and the opening caption show: the stage
// in a campaign game, the level in a level-select game.
inline constexpr int NumberWord(int customLevel) { return customLevel ? kLevel : kStage; }

}  // namespace kelp::words
