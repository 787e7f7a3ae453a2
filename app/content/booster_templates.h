// View templates of the booster bar and the panels around a game: "BoosterButton", "BoostersPanel"
// and "GameOverPanel".
#pragma once

namespace septet {

class World;

void RegisterBoosterTemplates(World& world);

}  // namespace septet
