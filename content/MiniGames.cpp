/*
 * Keeps one table of panel builders indexed by mini-game, and changes it together with the game's
 * panel opener and play script, so the three describe the same visit. Placeholders are registered
 * first and the real games then overwrite them. The rest serves the play scripts: OpenMiniGame
 * goes from the intro through the menu card to a shown panel, and on the way notes whether a
 * sticker was left to win. AwaitSticker reads that note at the end of the visit, so it relies on
 * OpenMiniGame having run before it.
 */
#include "content/MiniGames.h"

#include <array>

#include "content/Bath.h"
#include "content/Bedtime.h"
#include "content/Dining.h"
#include "content/Laundry.h"
#include "content/Layout.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/ui/Button.h"
#include "game/audio/ButtonSound.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/shell/MiniGamePanel.h"
#include "game/stickers/StickerManager.h"

namespace Content {

namespace {
struct Entry {
    TemplateBuilder build;
};
// Built on the first call, so the table exists whenever the first registration comes.
std::array<Entry, kMiniGameCount>& Entries() {
    static std::array<Entry, kMiniGameCount> entries;
    return entries;
}

// Both tables are indexed by the value of MiniGameName, so their order must follow the enum: index
// 1 gives "laundry" and ItemLaundry. An entry left out when kMiniGameCount grows would compile as
// a null pointer.
constexpr std::array<const char*, kMiniGameCount> kCommandNames = {"bath", "laundry", "dining", "bedtime"};
constexpr std::array<const char*, kMiniGameCount> kCards = {
    "Screens/Menu/ItemBath", "Screens/Menu/ItemLaundry", "Screens/Menu/ItemDining",
    "Screens/Menu/ItemBedtime"};
constexpr double kStepPatience = 15;  // real seconds a step of the opening may take

// Whether the visit last opened by a play script had a sticker left to win.
bool stickerLeftAtOpening = true;

// Without a manager the answer is true, which makes AwaitSticker insist on the overlay.
bool StickerLeftToWin() {
    StickerManager* stickers = StickerManager::Instance();
    return stickers == nullptr || stickers->AnyLeftToWin();
}

// A placeholder visit: a look at it, then the quit button, then the menu again.
bool PlayPlaceholder(Autoplay::Player& p, MiniGameName game) {
    Autoplay::Child& child = p.child();
    MiniGamePanel* panel = OpenPanel(child, game);
    if (panel == nullptr || !panel->quitBtn) return p.Fail("no open placeholder panel");
    // Held as a Ref because the panel may go while the script waits; the wait below tests it
    // before each use.
    Engine::Ref<Engine::Node> quit = panel->quitBtn->GetNode();
    p.Shot("open");
    if (!child.WaitUntil([&] { return quit && child.Reachable(quit.Get()); }, kStepPatience))
        return p.Fail("the quit button cannot be touched");
    child.TapAt(Autoplay::InputDriver::CentreOf(quit.Get()));
    child.Wait(0.25);
    p.Shot("quit");
    if (!child.WaitUntil([&] { return MenuReachable(child); }, kStepPatience))
        return p.Fail("the menu did not come back");
    p.Shot("menu");
    return true;
}
}  // namespace

// Replaces whatever the game had before; a value outside the table is ignored.
void RegisterMiniGameEntry(MiniGameName game, TemplateBuilder build, InGamePanel::PanelOpener open,
                           Autoplay::PlayScript play) {
    const int i = static_cast<int>(game);
    if (i < 0 || i >= kMiniGameCount) return;
    Entries()[static_cast<size_t>(i)].build = std::move(build);
    InGamePanel::SetPanelOpener(game, std::move(open));
    Autoplay::PlayScripts::Register(game, std::move(play));
    // A test run is many games in one process: a fixture's registration ends with its test.
    Engine::ProcessState::OnReset([game, i] {
        // Clears the placeholder's script too, so after a reset the game has none until it is
        // registered again.
        Entries()[static_cast<size_t>(i)] = {};
        InGamePanel::SetPanelOpener(game, nullptr);
        Autoplay::PlayScripts::Register(game, nullptr);
    });
}

void FinishPanelTemplate(MiniGamePanel* game, const std::string& quitPicture, const char* dataKey) {
    using Layout::Box;
    using Layout::Fill;
    using Layout::Show;
    Engine::Node* n = game->GetNode();
    Engine::Node* top = Fill(n, "Top");
    // Placed from the centre: a template is built under a node without a rectangle.
    Engine::Node* quitNode =
        Box(top, "QuitButton", {-Layout::kHalfWidth + 130, Layout::kReferenceScreen.y / 2 - 115}, {170, 170});
    // The button's centre works out at (-1104 + 130, 621 - 115) = (-974, 506), so its 170-unit
    // square stays 45 units from the left edge and 30 from the top.
    Show(quitNode, quitPicture, Engine::Color::White(), true);
    auto* quit = quitNode->AddComponent<QuitBtn>();
    quit->quitBtn = quitNode->AddComponent<Engine::Button>();
    quitNode->AddComponent<ButtonSound>();
    game->quitBtn = quit;
    // Added after the quit button so that it lies over it. It is fully transparent but still a
    // raycast target, so while active it takes the touches meant for what is below.
    Engine::Node* block = Fill(top, "BlockImg");
    Show(block, "", Engine::Color(0, 0, 0, 0), true);
    game->blockImg = block;

    auto* loader = Engine::Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = dataKey;
    game->loadData = loader;
    n->SetActive(false);
}

// The reference points into the table, so it shows later registrations too; the static empty
// builder gives an out-of-range game something lasting to refer to.
const TemplateBuilder& MiniGameTemplate(MiniGameName game) {
    static const TemplateBuilder none;
    const int i = static_cast<int>(game);
    return i >= 0 && i < kMiniGameCount ? Entries()[static_cast<size_t>(i)].build : none;
}

void UsePlaceholder(MiniGameName game) {
    const int i = static_cast<int>(game);
    if (i < 0 || i >= kMiniGameCount) return;
    Entries()[static_cast<size_t>(i)] = {};
    InGamePanel::SetPanelOpener(game, nullptr);
    Autoplay::PlayScripts::Register(game, [game](Autoplay::Player& p) { return PlayPlaceholder(p, game); });
}

void RegisterMiniGames() {
    // Must come before the real games, since UsePlaceholder empties the entry and the opener and
    // would wipe them out.
    for (int i = 0; i < kMiniGameCount; ++i) UsePlaceholder(static_cast<MiniGameName>(i));
    // Each real mini-game registers itself here, replacing its placeholder.
    RegisterBedtime();
    RegisterBath();
    RegisterDining();
    RegisterLaundryAssets();
    // The builder is only stored here, not run.
    RegisterMiniGame<WashClothesController>(MiniGameName::WashingMiniGame, BuildLaundryPanel, PlayLaundry);
}

std::optional<MiniGameName> MiniGameByName(const std::string& name) {
    for (int i = 0; i < kMiniGameCount; ++i) {
        // The match is exact, so "Bath" finds nothing.
        if (name == kCommandNames[static_cast<size_t>(i)]) return static_cast<MiniGameName>(i);
    }
    return std::nullopt;
}

std::string MiniGameNames() {
    std::string out;
    for (const char* n : kCommandNames) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

const char* CommandName(MiniGameName game) {
    const int i = static_cast<int>(game);
    return i >= 0 && i < kMiniGameCount ? kCommandNames[static_cast<size_t>(i)] : "";
}

MiniGamePanel* OpenPanel(Autoplay::Child& child, MiniGameName game) {
    for (MiniGamePanel* panel : child.World().FindObjectsOfType<MiniGamePanel>()) {
        // Skips inactive panels, and also one still active whose visit is already over.
        if (panel->GameName() == game && panel->GetNode()->ActiveInHierarchy() && !panel->VisitOver())
            return panel;
    }
    return nullptr;
}

bool MenuReachable(Autoplay::Child& child) {
    // The first card stands for the whole menu.
    Engine::Node* card = child.Find(kCards[0]);
    return card != nullptr && child.Reachable(card);
}

bool OpenMiniGame(Autoplay::Player& p, MiniGameName game) {
    Autoplay::Child& child = p.child();
    auto reachable = [&](const char* path) {
        Engine::Node* n = child.Find(path);
        return n != nullptr && child.Reachable(n);
    };
    if (!child.WaitUntil([&] { return reachable("Screens/Intro/PlayButton"); }, kStepPatience))
        return p.Fail("the intro's play button did not come");
    child.Tap("Screens/Intro/PlayButton");
    // Indexed without a check, so the game must be a valid one.
    const char* card = kCards[static_cast<size_t>(game)];
    if (!child.WaitUntil([&] { return reachable(card); }, kStepPatience))
        return p.Fail(std::string("the menu card ") + card + " did not come");
    // Read before the tap: if the visit wins the last sticker, asking afterwards could say none
    // was left, and AwaitSticker would no longer insist on the overlay.
    stickerLeftAtOpening = StickerLeftToWin();
    child.Tap(card);
    auto shown = [&] {
        MiniGamePanel* panel = OpenPanel(child, game);
        // An active panel with a quit button counts as shown only once that button can be touched;
        // one without passes at once.
        return panel != nullptr && (!panel->quitBtn || child.Reachable(panel->quitBtn->GetNode()));
    };
    if (!child.WaitUntil(shown, kStepPatience))
        return p.Fail(std::string("the ") + CommandName(game) + " panel did not open");
    return true;
}

bool StickerShown(Autoplay::Child& child) {
    Engine::Node* n = child.Find("RewardCanvas/Reward");
    return n != nullptr && Autoplay::Child::Visible(n);
}

bool AwaitSticker(Autoplay::Player& p) {
    Autoplay::Child& child = p.child();
    auto overlay = [&] { return StickerShown(child); };
    if (stickerLeftAtOpening) {
        if (!child.WaitUntil(overlay, kStepPatience)) return p.Fail("no sticker");
        return true;
    }
    // Either outcome passes here, so success doesn't mean a sticker came; PlayLaundry asks
    // StickerShown before taking its reward shot.
    if (!child.WaitUntil([&] { return overlay() || MenuReachable(child); }, kStepPatience))
        return p.Fail("neither a sticker nor the menu came");
    return true;
}

}  // namespace Content
