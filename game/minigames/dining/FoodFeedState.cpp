#include "game/minigames/dining/FoodFeedState.h"

void FoodFeedState::OnInit() {
    // The dining room is shown as it stands; the meal's steps start here.
}
