// The chat window and the start, record and configuration dialogs are built
// beside this file; until each lands its operation does nothing. Delete an
// entry here when its screen defines it.
#include "zorvan/app/Screens.h"

namespace zorvan {

void openStartDialog() {}

}  // namespace zorvan
