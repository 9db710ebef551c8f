#include "content/Shell.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "content/Effects.h"
#include "content/MiniGames.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/platform/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/framework/MyLocalData.h"
#include "game/framework/SafeArea.h"
#include "game/shell/Buttons.h"
#include "game/shell/GameData.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/LoadScenceManager.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/PopUp.h"
#include "game/shell/SpashScreen.h"
#include "game/stickers/StickerManager.h"
#include "game/toolkit/ParticleCall.h"

namespace Content {

namespace {
using namespace Engine;
using Veko::Animation::AnimationSkeletonController;

constexpr Vec2 kReference{2208, 1242};
// Canvas units per world unit on the reference screen, for world pictures (skeletons) under a canvas.
constexpr float kCanvasUnitsPerWorld = 1242.0f / 10.0f;
const Color kInk = Color::Hex(0x3A2E25);
const Color kCream = Color::Hex(0xFFF4D6);

// ---- a small declarative helper: each call adds one laid-out piece under `parent`

Node* Box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = Node::Create(name, parent);
    RectTransform* rt = RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return n;
}

Node* FullScreen(Node* parent, const std::string& name) {
    Node* n = Node::Create(name, parent);
    RectTransform::Ensure(n)->Stretch();
    return n;
}

// A whole screen whose rectangle is the device's safe area, so corner controls anchored in it stay
// clear of notches and rounded corners; its backgrounds still fill it edge to edge.
Node* SafeScreen(Node* parent, const std::string& name) {
    Node* n = FullScreen(parent, name);
    n->AddComponent<Veko::Common::SafeArea>();
    return n;
}

// Anchors `n` to a corner of its parent (`corner`: 0 or 1 per axis), `inset` canvas units in from the
// corner to the rectangle's edges: on a wider or taller screen it moves out with the corner.
Node* AtCorner(Node* n, Vec2 corner, Vec2 inset) {
    RectTransform* rt = RectTransform::Of(n);
    rt->SetAnchors(corner, corner);
    rt->SetPivot(corner);
    rt->SetAnchoredPosition({corner.x < 0.5f ? inset.x : -inset.x, corner.y < 0.5f ? inset.y : -inset.y});
    return n;
}
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1};
constexpr Vec2 kCornerInset{60, 50};  // canvas units from the screen's edges to a corner button

Image* Picture(Node* node, Color color, const std::string& sprite = "") {
    auto* image = node->AddComponent<Image>();
    image->color = color;
    if (!sprite.empty()) image->sprite = Sprites::Get(sprite);
    return image;
}

Text* Label(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int fontSize,
            Color color = kInk) {
    auto* t = Box(parent, name, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// A rounded button picture with a label and the click sound.
Button* MakeButton(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                   const std::string& text, int fontSize = 56) {
    Node* n = Box(parent, name, pos, size);
    Picture(n, color, "Shell/button");
    auto* button = n->AddComponent<Button>();
    n->AddComponent<ButtonSound>();
    if (!text.empty()) Label(n, "Label", {0, 0}, size, text, fontSize, Color::White());
    return button;
}

Canvas* CameraCanvas(Node* n, int order) {
    auto* scaler = n->AddComponent<CanvasScaler>();
    scaler->referenceResolution = kReference;
    // The whole reference screen shows from 4:3 to 21:9; the canvas grows along the longer side, where
    // corner controls move out with their corners and backgrounds stretch.
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    auto* canvas = n->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    return canvas;
}

// A canvas inside another that draws on its own sorting layer: over the world pictures of the screens
// beneath it (the characters), under those of its own layer and above.
Canvas* LayerCanvas(Node* n, const char* layer) {
    auto* canvas = n->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = layer;
    return canvas;
}

Canvas* OverlayCanvas(Node* n, int order) {
    Canvas* canvas = CameraCanvas(n, order);
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    return canvas;
}

// A character skeleton drawn over the screens, `height` world units tall-ish, at a canvas position.
AnimationSkeletonController* Character(Node* parent, const std::string& who, Vec2 pos, float scale,
                                       const char* layer = "ShellCharacters") {
    Node* n = Box(parent, who, pos, {300, 420});
    n->SetLocalScale({scale * kCanvasUnitsPerWorld, scale * kCanvasUnitsPerWorld, 1});
    auto* skeleton = n->AddComponent<WorldSkeleton>();
    skeleton->SetDataByName(who);
    skeleton->sorting = {layer, 0};
    n->AddComponent<SkeletonDrawer>();
    return n->AddComponent<AnimationSkeletonController>();
}

// A transparent button over a character, so taps on the character reach the game.
Button* TapArea(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = Box(parent, name, pos, size);
    Picture(n, Color(1, 1, 1, 0));
    return n->AddComponent<Button>();
}

void Camera2D() {
    Node* cam = Node::Create("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = kCream;
}

// ---- the loading scene

void BuildCurtain() {
    Node* root = Node::Create("SpashScreen");
    OverlayCanvas(root, 100);
    auto* curtain = root->AddComponent<SpashScreen>();
    // Four looks: a colour each and a picture of its own, so a child sees which curtain came.
    const Color colors[] = {kPalette.tobbin, kPalette.rude, kPalette.violet, kPalette.pink};
    const char* names[] = {"Curtain/default", "Curtain/bubbles", "Curtain/stars", "Curtain/hearts"};
    for (int i = 0; i < 4; ++i) {
        Node* themeNode = FullScreen(root, Format("Theme{0}", i));
        auto* theme = themeNode->AddComponent<SpashDefaultTheme>();
        theme->image = Picture(themeNode, colors[i], names[i]);
        themeNode->SetActive(false);  // shown only while a change of screen uses it
        curtain->listTheme.push_back(theme);
    }
}

void BuildLoadingScene(Scene&) {
    BuildScope build;
    Camera2D();
    Node* managerNode = Node::Create("LoadScenceManager");
    auto* manager = managerNode->AddComponent<LoadScenceManager>();
    Node* lobbyNode = Node::Create("Lobby", managerNode);
    OverlayCanvas(lobbyNode, 50);
    auto* lobby = lobbyNode->AddComponent<Lobby>();
    Picture(FullScreen(lobbyNode, "Background"), kCream);
    Label(lobbyNode, "Title", {0, 260}, {1600, 200}, "Rude <color=#4FB6A8>&</color> Tobbin", 120,
          kPalette.rude);
    Picture(Box(lobbyNode, "BarBack", {0, -260}, {1240, 90}), Color::Hex(0xC9B68E));
    Image* fill = Picture(Box(lobbyNode, "BarFill", {0, -260}, {1200, 60}), kPalette.leaf, "Shell/bar");
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    lobby->fillImage = fill;
    Label(lobbyNode, "Loading", {0, -380}, {800, 80}, "Loading...", 48);
    manager->loby = lobby;

    Node* dataNode = Node::Create("ResourceData");
    auto* data = dataNode->AddComponent<ResourceData>();
    auto* loader = Node::Create("InGameDataLoad", dataNode)->AddComponent<LoadData>();
    loader->namePath = kCatalogueKey;
    data->InGameDataLoad = loader;
    BuildCurtain();
}

// ---- the game scene

void BuildIntro(Node* screens, InGamePanel* flow) {
    Node* introNode = SafeScreen(screens, "Intro");
    auto* intro = introNode->AddComponent<IntroContoller>();
    Picture(FullScreen(introNode, "Background"), Color::Hex(0xCFEFFF));
    // The ground's top edge stays under the characters' feet; it runs past every edge of a wider or
    // taller screen.
    Node* ground = Box(introNode, "Ground", {0, -310}, {0, 1000});
    RectTransform::Of(ground)->SetAnchors({0, 0.5f}, {1, 0.5f});
    RectTransform::Of(ground)->SetPivot({0.5f, 1});
    Picture(ground, kPalette.leaf);
    Label(introNode, "Title", {0, 460}, {1800, 200}, "Rude <color=#4FB6A8>&</color> Tobbin", 130,
          kPalette.rude);
    const char* who[] = {"Rude", "Tobbin"};
    const float x[] = {-560, 560};
    const SoundName greet[] = {SoundName::LaughGirl2, SoundName::WoaBoy};
    for (int i = 0; i < 2; ++i) {
        Node* holder = Box(introNode, std::string(who[i]) + "Holder", {x[i], -420}, {400, 700});
        auto* character = holder->AddComponent<IntroCharacter>();
        character->skeletonController = Character(holder, who[i], {0, 0}, 1.2f);
        character->happyAnim = {"happy", {}};
        character->listAnim = {{"tap", {}}, {"dance", {}}};
        character->clickBtn = TapArea(holder, "Tap", {0, 300}, {380, 620});
        character->soundName = greet[i];
        character->listSpecialSound = {SoundName::Button, greet[i]};
        intro->characterList.push_back(character);
    }
    Button* play = MakeButton(introNode, "PlayButton", {0, -60}, {420, 200}, kPalette.rude, "Play", 80);
    intro->playBRn = play;
    introNode->SetActive(false);
    flow->intro = intro;
}

void BuildMenu(Node* screens, InGamePanel* flow) {
    Node* menuNode = SafeScreen(screens, "Menu");
    auto* menu = menuNode->AddComponent<MenuManager>();
    Picture(FullScreen(menuNode, "Background"), Color::Hex(0xFFE9C2));
    Label(menuNode, "Title", {0, 500}, {1600, 140}, "What shall we do?", 84);
    struct ItemLook {
        const char* name;
        const char* label;
        MiniGameName game;
        Color color;
        const char* who;
        const char* chosen;
    };
    const ItemLook items[] = {
        {"Bath", "Bath", MiniGameName::BathMiniGame, kPalette.water, "Tobbin", "dance"},
        {"Laundry", "Laundry", MiniGameName::WashingMiniGame, kPalette.violet, "Rude", "happy"},
        {"Dining", "Dining", MiniGameName::DiningMiniGame, kPalette.gold, "Tobbin", "happy"},
        {"Bedtime", "Bedtime", MiniGameName::SleepMiniGame, kPalette.pink, "Rude", "dance"},
    };
    for (int i = 0; i < 4; ++i) {
        const ItemLook& look = items[i];
        Node* n = Box(menuNode, std::string("Item") + look.name, {-750 + 500 * static_cast<float>(i), -40},
                      {420, 560});
        Picture(n, look.color, std::string("Menu/") + look.name);
        auto* item = n->AddComponent<MenuItems>();
        item->clickBtn = n->AddComponent<Button>();
        n->AddComponent<ButtonSound>();
        item->gameName = look.game;
        item->skeletonController = Character(n, look.who, {0, -250}, 0.7f);
        item->idle = {"idle", {}};
        item->anim = {look.chosen, {}};
        Label(n, "Label", {0, 220}, {400, 100}, look.label, 64, Color::White());
        menu->menuItems.push_back(item);
    }
    menu->openLibraryBtn = MakeButton(menuNode, "AlbumButton", {}, {300, 160}, kPalette.tobbin, "Album", 56);
    AtCorner(menu->openLibraryBtn->GetNode(), kTopRight, kCornerInset);
    menu->quitBtn = MakeButton(menuNode, "QuitButton", {}, {200, 140}, kPalette.mouth, "Back", 48);
    AtCorner(menu->quitBtn->GetNode(), kTopLeft, kCornerInset);

    // The spotlight: dark everywhere but the hole, which follows its own target node.
    Node* maskNode = FullScreen(menuNode, "Mask");
    LayerCanvas(maskNode, "ShellMask");
    auto* mask = maskNode->AddComponent<SpotlightMask>();
    // At the zoom's end (scale 1.2) the hole rings the chosen item; at its start (scale 8) it clears the
    // screen.
    Node* hole = Box(maskNode, "Hole", {0, 0}, {400, 500});
    mask->target = hole;
    menu->mask = mask;
    maskNode->SetActive(false);
    menuNode->SetActive(false);
    flow->menuManager = menu;
}

void BuildAlbum(Node* screens, StickerManager* stickers) {
    Node* album = SafeScreen(screens, "Album");
    LayerCanvas(album, "ShellAlbum");
    Picture(FullScreen(album, "Background"), Color::Hex(0xE7F5E1));
    Label(album, "Title", {0, 520}, {1400, 140}, "My stickers", 84);
    Picture(Box(album, "Book", {0, -20}, {1500, 860}), Color::Hex(0x9C7A54));
    const int pages = (kStickerCount + kSlotsPerPage - 1) / kSlotsPerPage;
    for (int p = 0; p < pages; ++p) {
        Node* page = Box(album, Format("Page{0}", p), {0, -20}, {1400, 800});
        Label(page, "Number", {0, -360}, {400, 60}, Format("page {0}", p + 1), 40);
        for (int s = 0; s < kSlotsPerPage; ++s) {
            const float sx = -510 + 340 * static_cast<float>(s % 4);
            const float sy = 180 - 340 * static_cast<float>(s / 4);
            Picture(Box(page, Format("Frame{0}", s), {sx, sy}, {280, 280}), Color::Hex(0xEFE6D2),
                    "Album/frame");
            auto* slot = Picture(Box(page, Format("Slot{0}", s), {sx, sy}, {220, 220}), Color::White());
            slot->raycastTarget = false;
            stickers->imageList.push_back(slot);
        }
        stickers->listSikerHolder.push_back(page);
    }
    Button* left = MakeButton(album, "LeftButton", {-860, -20}, {160, 160}, kPalette.tobbin, "<", 80);
    Button* right = MakeButton(album, "RightButton", {860, -20}, {160, 160}, kPalette.tobbin, ">", 80);
    Ref<StickerManager> owner = stickers;
    left->onClick.AddListener(stickers, [owner] {
        if (owner) owner->MoveLibraryDown();
    });
    right->onClick.AddListener(stickers, [owner] {
        if (owner) owner->MoveLibraryUp();
    });
    stickers->leftBtn = left->GetNode();
    stickers->rightBtn = right->GetNode();
    auto* quit =
        AtCorner(MakeButton(album, "QuitButton", {}, {200, 140}, kPalette.mouth, "Back", 48)->GetNode(),
                 kTopLeft, kCornerInset)
            ->AddComponent<QuitBtn>();
    quit->quitBtn = quit->GetComponent<Button>();
    stickers->quitBtn = quit;

    // Two characters walk in from the sides when the album opens.
    const char* who[] = {"Rude", "Tobbin"};
    const float from[] = {-1500, 1500};
    const float to[] = {-900, 900};
    for (int i = 0; i < 2; ++i) {
        Node* holder = Box(album, std::string(who[i]) + "Walker", {from[i], -520}, {10, 10});
        Node* spot = Box(album, std::string(who[i]) + "Spot", {to[i], -520}, {10, 10});
        auto* character = holder->AddComponent<StickerCharacter>();
        character->controller = Character(holder, who[i], {0, 0}, 0.8f, "ShellAlbumCharacters");
        character->idle = {"idle", {}};
        character->moveAnim = {"walk", {}};
        character->specialAnim = {"happy", {}};
        character->listAnim = {{"tap", {}}, {"dance", {}}};
        character->clickBtn = TapArea(holder, "Tap", {0, 200}, {260, 420});
        character->moveTrans = spot;
        character->specialSound = i == 0 ? SoundName::LaughGirl2 : SoundName::WoaBoy;
        character->listSpecialSound = {SoundName::Button, character->specialSound};
        stickers->characters.push_back(character);
    }
    stickers->libraryHolder = album;
}

void BuildReward(Node* overlay, StickerManager* stickers) {
    // The dim backing is a raycast target: while the reward shows, nothing beneath can be pressed.
    Node* reward = FullScreen(overlay, "Reward");
    Picture(FullScreen(reward, "Dim"), Color(0.1f, 0.08f, 0.15f, 0.7f));
    Picture(Box(reward, "Glow", {0, 40}, {760, 760}), kPalette.gold, "Reward/glow");
    stickers->stickerImage = Picture(Box(reward, "Medal", {0, 40}, {520, 520}), Color::White());
    Label(reward, "Caption", {0, -460}, {1400, 120}, "A new sticker!", 80, Color::White());
    Node* confetti = MakeEffectTemplate("Confeti", reward);
    confetti->SetActive(true);
    confetti->SetLocalPosition({0, 600, 0});
    stickers->stickerParticleSystem = confetti->GetComponent<ParticleSystem>();
    stickers->stickerHolder = reward;

    Node* jump = FullScreen(overlay, "Jump");
    auto* flying = Picture(Box(jump, "Flying", {0, 0}, {300, 300}), Color::White());
    flying->raycastTarget = false;
    stickers->stickerImageJump = flying;
    stickers->jumpHolder = jump;
    jump->SetActive(false);
}

void BuildPopup(Node* popups) {
    auto* manager = popups->AddComponent<PopUpManager>();
    Node* popupNode = Node::Create("NoInternet", popups);
    RectTransform::Ensure(popupNode)->Stretch();
    auto* popup = popupNode->AddComponent<PopUp>();
    Node* holder = FullScreen(popupNode, "Holder");
    Picture(FullScreen(holder, "Dim"), Color(0, 0, 0, 0.5f));
    Picture(Box(holder, "Card", {0, 0}, {1100, 640}), Color::White(), "Popup/card");
    Label(holder, "Message", {0, 80}, {1000, 300}, "No connection.\nAsk a grown-up to check the network.",
          56);
    Button* close = MakeButton(holder, "CloseButton", {0, -200}, {320, 140}, kPalette.tobbin, "OK", 64);
    Ref<PopUp> target = popup;
    close->onClick.AddListener(popup, [target] {
        if (target) target->Hide();
    });
    popup->holder = holder;
    manager->listPopup.push_back({PoupName::NoInternet, popup});
}

// A placeholder mini-game panel: its name, a quit button and the touch blocker.
template <class P>
Node* PanelTemplate(Node* parent, const std::string& key, Color color) {
    Node* n = SafeScreen(parent, ShortTypeName<P>());
    auto* panel = n->AddComponent<P>();
    Picture(FullScreen(n, "Background"), color);
    Node* first = FullScreen(n, "FirstScreen");
    panel->title = Label(first, "Title", {0, 120}, {1800, 200}, "", 110, Color::White());
    Label(first, "Soon", {0, -80}, {1800, 100}, "This game is coming soon", 56, Color::White());
    first->SetActive(false);
    panel->firstScreen = first;
    auto* quit = AtCorner(MakeButton(n, "QuitButton", {}, {200, 140}, kPalette.mouth, "Back", 48)->GetNode(),
                          kTopLeft, kCornerInset)
                     ->AddComponent<QuitBtn>();
    quit->quitBtn = quit->GetComponent<Button>();
    panel->quitBtn = quit;
    Node* block = FullScreen(n, "BlockImg");
    Picture(block, Color(0, 0, 0, 0));
    panel->blockImg = block;
    auto* loader = Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = key;
    panel->loadData = loader;
    n->SetActive(false);
    return n;
}

void BuildParticles() {
    Node* effects = Node::Create("ParticleCall");
    effects->SetPosition({0, 3, 0});
    auto* call = effects->AddComponent<ParticleCall>();
    Node* templates = Node::Create("Templates", effects);
    for (const auto& n : kObjectEffects) call->listObjParticle.push_back(MakeEffectTemplate(n, templates));
    for (const auto& n : kScreenEffects)
        call->listScreenStaticParticle.push_back(MakeEffectTemplate(n, templates));
}

void BuildGameScene(Scene&) {
    BuildScope build;
    // Bottom to top: the screens' canvases, their characters, the menu's spotlight, the album, its
    // characters, then the reward and the popup above everything but the curtain.
    SortingLayers::Define("ShellCharacters", 5);
    SortingLayers::Define("ShellMask", 6);
    SortingLayers::Define("ShellAlbum", 7);
    SortingLayers::Define("ShellAlbumCharacters", 8);
    SortingLayers::Define("ShellTop", 9);
    Camera2D();
    Node* flowNode = Node::Create("InGamePanel");
    auto* flow = flowNode->AddComponent<InGamePanel>();

    Node* screens = Node::Create("Screens");
    CameraCanvas(screens, 0);
    Node* stickerNode = Node::Create("StickerManager");
    auto* stickers = stickerNode->AddComponent<StickerManager>();
    BuildIntro(screens, flow);
    BuildMenu(screens, flow);
    BuildAlbum(screens, stickers);

    Node* hud = Node::Create("HUDSystem");
    CameraCanvas(hud, 1);
    hud->AddComponent<HUDSystem>();

    Node* overlay = Node::Create("RewardCanvas");
    CameraCanvas(overlay, 5)->sortingLayerName = "ShellTop";
    BuildReward(overlay, stickers);

    Node* popups = Node::Create("PopUpManager");
    CameraCanvas(popups, 6)->sortingLayerName = "ShellTop";
    BuildPopup(popups);

    Node* holderNode = Node::Create("PanelHoldler");
    auto* holder = holderNode->AddComponent<PanelHoldler>();
    // Each mini-game's registered template, else its placeholder.
    const std::array<std::function<Node*()>, kMiniGameCount> placeholders = {
        [&] { return PanelTemplate<BathPlaceholder>(holderNode, "MiniGames/Bath", kPalette.water); },
        [&] { return PanelTemplate<LaundryPlaceholder>(holderNode, "MiniGames/Laundry", kPalette.violet); },
        [&] {
            return PanelTemplate<DiningPlaceholder>(holderNode, "MiniGames/Dining", Color::Hex(0xE9A23B));
        },
        [&] { return PanelTemplate<BedtimePlaceholder>(holderNode, "MiniGames/Bedtime", kPalette.pink); }};
    for (int i = 0; i < kMiniGameCount; ++i) {
        const TemplateBuilder& build = MiniGameTemplate(static_cast<MiniGameName>(i));
        holder->listPanel.push_back(build ? build(holderNode) : placeholders[static_cast<size_t>(i)]());
    }
    BuildParticles();
}

void RegisterData() {
    AssetLoader::Register(kCatalogueKey, [] {
        auto catalogue = std::make_shared<InGameDataSO>();
        for (int i = 0; i < kStickerCount; ++i) {
            catalogue->StickerList.push_back(
                {Format("Stickers/sticker_{0}", i), Format("Stickers/medal_{0}", i)});
        }
        return catalogue;
    });
    const std::pair<const char*, const char*> games[] = {
        {"MiniGames/Bath", "Bath time"},
        {"MiniGames/Laundry", "Laundry"},
        {"MiniGames/Dining", "Dinner time"},
        {"MiniGames/Bedtime", "Bedtime"},
    };
    for (const auto& [key, title] : games) {
        std::string name = title;
        AssetLoader::Register(key, [name] {
            auto info = std::make_shared<MiniGameInfoSO>();
            info->title = name;
            return info;
        });
    }
    Resources::Register(Veko::BinaryData::MyLocalData::fileNameSO,
                        [] { return std::make_shared<Veko::BinaryData::MyLocalData>(); });
}
}  // namespace

void RegisterShell(Engine::World& world) {
    RegisterData();
    RegisterMiniGames();
    world.RegisterScene(kLoadingScene, BuildLoadingScene);
    world.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace Content
