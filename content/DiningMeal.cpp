// The dining room of the meal and the dish catalogue.
#include <memory>
#include <string>

#include "content/Dining.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "game/minigames/dining/FoodDataSO.h"
#include "game/minigames/dining/FoodFeedState.h"

namespace Content {

using Layout::Fill;
using Layout::Show;

FoodFeedState* BuildDiningMeal(Engine::Node* meal) {
    auto* phase = meal->AddComponent<FoodFeedState>();
    Show(Fill(meal, "Room"), "", Engine::Color::Lerp(kPalette.dining, Engine::Color::White(), 0.55f));
    return phase;
}

std::shared_ptr<FoodDataSO> MakeFoodData() {
    auto data = std::make_shared<FoodDataSO>();
    auto dish = [](const std::string& name) {
        FoodSprite food;
        food.MainLayer = Engine::Sprites::Get("Dining/Food/" + name);
        return food;
    };
    for (const char* name : {"soup", "rice", "noodles"}) data->listFood1.push_back(dish(name));
    for (const char* name : {"fish", "chicken", "egg"}) data->listFood2.push_back(dish(name));
    for (const char* name : {"apple", "banana", "watermelon"}) data->listFood3.push_back(dish(name));
    return data;
}

}  // namespace Content
