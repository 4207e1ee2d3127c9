// The start dialog (hosting, joining, level and map) is not built yet: until
// it is, "start" begins a local match with the dialog's default settings.
#include <ctime>

#include "zorvan/app/Screens.h"
#include "zorvan/core/GameSettings.h"

namespace zorvan {

void openStartDialog() {
    if (getScreens().fade) return;
    GameSettings settings;
    settings.level = 2;
    settings.mode = 0;
    settings.seed = static_cast<int32_t>(std::time(nullptr));
    settings.delay = 0;
    settings.startWave = 1;
    settings.minutes = 3;
    settings.strength = 1.0f;
    openFadeToGame(settings);
}

}  // namespace zorvan
