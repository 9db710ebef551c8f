/*
 * Checks the bath's data lists in turn and returns the first problem found.
 */
#include "game/minigames/bath/BathItemsSO.h"

std::string BathItemsSO::Problem() const {
    const size_t bombs = listBathItems.size();
    if (bombs == 0) return "it has no bath bombs";
    // One bomb index serves all four lists, so five tub pictures need five colours.
    if (listBathCube.size() != bombs || listBathItemsLayer.size() != bombs ||
        listBathParColor.size() != bombs)
        return "its bath bomb lists differ in length";
    if (listTobbinClothes.empty() || listTobbinShose.empty() || listRudeClothes.empty() ||
        listRudeShose.empty())
        return "a character has no garments or no shoes";
    return {};
}
