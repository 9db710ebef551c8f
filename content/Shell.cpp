#include "content/Shell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Effects.h"
#include "content/Layout.h"
#include "content/MiniGames.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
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

const Color kInk = Color::Hex(0x3A2E25);
const Color kCream = Color::Hex(0xFFF4D6);

// ---- a small declarative helper: each call adds one laid-out piece under `parent`

using Layout::Box;
using Layout::Fill;

// A whole screen whose rectangle is the device's safe area, so corner controls anchored in it stay
// clear of notches and rounded corners; its backgrounds still fill it edge to edge.
Node* SafeScreen(Node* parent, const std::string& name) {
    Node* n = Fill(parent, name);
    n->AddComponent<Veko::Common::SafeArea>();
    return n;
}

// Holds a control in a corner of its parent (`corner`: 0 or 1 per axis), `inset` canvas units in from the
// corner to the rectangle's edges. A copy places itself again when it wakes: a mini-game panel is copied
// from a template built outside any screen, and its local positions alone would keep the template's
// zero-sized rectangle's corner, the middle of the screen.
class CornerAnchor : public Component {
public:
    Vec2 corner, inset;

    void Place() {
        RectTransform* rt = RectTransform::Of(GetNode());
        if (rt == nullptr) return;
        rt->SetAnchors(corner, corner);
        rt->SetPivot(corner);
        rt->SetAnchoredPosition({corner.x < 0.5f ? inset.x : -inset.x, corner.y < 0.5f ? inset.y : -inset.y});
    }

protected:
    void Awake() override { Place(); }
};

// Anchors `n` to a corner of its parent: on a wider or taller screen it moves out with the corner.
Node* AtCorner(Node* n, Vec2 corner, Vec2 inset) {
    auto* anchor = n->AddComponent<CornerAnchor>();
    anchor->corner = corner;
    anchor->inset = inset;
    anchor->Place();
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

// Makes a pressed button swell and settle back on release.
void Swell(Node* n, float scale = 1.12f) {
    n->AddComponent<ButtonBase>()->activeScale = scale;
}

// A button that is its picture (an icon in its own colours), with the click sound.
Button* IconButton(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& picture) {
    Node* n = Box(parent, name, pos, size);
    Picture(n, Color::White(), picture);
    auto* button = n->AddComponent<Button>();
    n->AddComponent<ButtonSound>();
    Swell(n);
    return button;
}

Canvas* CameraCanvas(Node* n, int order) {
    auto* scaler = n->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Layout::kReferenceScreen;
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
    n->SetLocalScale({scale * Layout::kCanvasPerWorld, scale * Layout::kCanvasPerWorld, 1});
    auto* skeleton = n->AddComponent<WorldSkeleton>();
    skeleton->SetDataByName(who);
    skeleton->sorting = {layer, 0};
    n->AddComponent<SkeletonDrawer>();
    return n->AddComponent<AnimationSkeletonController>();
}

// A character drawn inside its canvas (in the canvas's order), its feet `pos` from the middle of the
// bottom edge (below it when negative), looping `anim`.
void PeekingCharacter(Node* parent, const std::string& who, Vec2 pos, const char* anim = "idle",
                      float scale = 1) {
    Node* n = Box(parent, who, pos, {300, 420});
    auto* rt = RectTransform::Ensure(n);
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetAnchoredPosition(pos);
    n->SetLocalScale({scale * Layout::kCanvasPerWorld, scale * Layout::kCanvasPerWorld, 1});
    auto* skeleton = n->AddComponent<UISkeleton>();
    skeleton->SetDataByName(who);
    if (auto* state = skeleton->GetAnimationState()) state->SetAnimation(0, anim, true);
    n->AddComponent<UISkeletonDrawer>();
}

// Turns its node steadily, `degreesPerSecond` counter-clockwise.
class Spin : public Component {
public:
    float degreesPerSecond = 20;

protected:
    void Update() override {
        Vec3 e = GetNode()->LocalEulerAngles();
        e.z = std::fmod(e.z + degreesPerSecond * Time::DeltaTime(), 360.0f);
        GetNode()->SetLocalEulerAngles(e);
    }
};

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

}  // namespace

// ---- the loading scene

// Moves a curtain's pieces while it shows, faded with the curtain's own picture: a light sweeping
// across, bubbles rising, hearts floating up, or stars twinkling.
class CurtainMotion : public Component {
public:
    enum class Kind { Sweep, Rise, Float, Twinkle };
    struct Piece {
        Ref<Node> node;
        Vec2 start;
        float speed = 0, phase = 0;
    };
    Kind kind = Kind::Sweep;
    Ref<Image> curtain;      // its alpha fades the pieces
    Ref<CanvasGroup> group;  // over the pieces
    std::vector<Piece> pieces;

protected:
    void Update() override {
        if (curtain && group) group->alpha = curtain->color.a;
        time_ += Time::DeltaTime();
        for (const Piece& p : pieces) {
            Node* n = p.node.Get();
            if (n == nullptr) continue;
            Vec2 at = p.start;
            float scale = 1, turn = 0;
            const float wave = std::sin(time_ * 2 + p.phase);
            switch (kind) {
                case Kind::Sweep:
                    at.x = Wrap(p.start.x + p.speed * time_, 1900);
                    turn = -18;
                    break;
                case Kind::Rise:
                    at.y = Wrap(p.start.y + p.speed * time_, 900);
                    at.x += 40 * wave;
                    break;
                case Kind::Float:
                    at.y = Wrap(p.start.y + p.speed * time_, 900);
                    at.x += 60 * wave;
                    turn = 14 * wave;
                    break;
                case Kind::Twinkle:
                    scale = 0.8f + 0.25f * std::sin(time_ * 4 + p.phase);
                    turn = 10 * wave;
                    break;
            }
            RectTransform::Ensure(n)->SetAnchoredPosition(at);
            n->SetLocalScale({scale, scale, 1});
            n->SetLocalEulerAngles({0, 0, turn});
        }
    }

private:
    // `v` folded into [-half, half).
    static float Wrap(float v, float half) {
        const float span = 2 * half;
        return std::fmod(std::fmod(v + half, span) + span, span) - half;
    }
    float time_ = 0;
};

void BuildCurtain() {
    Node* root = Node::Create("SpashScreen");
    OverlayCanvas(root, 100);
    auto* curtain = root->AddComponent<SpashScreen>();
    // Four looks, each covering the whole screen with pieces of its own moving over it (spread wider and
    // taller than any screen): a sweep of light, rising bubbles, twinkling stars, floating hearts.
    struct ThemeLook {
        const char* picture;
        const char* piece;
        CurtainMotion::Kind kind;
        int count;
        Vec2 size;
        float speed;
    };
    const ThemeLook looks[] = {
        {"Curtain/default", "Curtain/wipe", CurtainMotion::Kind::Sweep, 2, {600, 1800}, 1400},
        {"Curtain/bubbles", "Curtain/bubble", CurtainMotion::Kind::Rise, 16, {160, 160}, 420},
        {"Curtain/stars", "Curtain/star", CurtainMotion::Kind::Twinkle, 18, {120, 120}, 0},
        {"Curtain/hearts", "Curtain/heart", CurtainMotion::Kind::Float, 14, {160, 150}, 260},
    };
    for (int i = 0; i < 4; ++i) {
        const ThemeLook& look = looks[i];
        Node* themeNode = Fill(root, Format("Theme{0}", i));
        auto* theme = themeNode->AddComponent<SpashDefaultTheme>();
        theme->image = Picture(themeNode, Color::White(), look.picture);
        Node* piecesNode = Fill(themeNode, "Pieces");
        auto* motion = themeNode->AddComponent<CurtainMotion>();
        motion->kind = look.kind;
        motion->curtain = theme->image;
        motion->group = piecesNode->AddComponent<CanvasGroup>();
        motion->group->blocksRaycasts = false;
        for (int k = 0; k < look.count; ++k) {
            // Spread evenly but unevenly looking, the same every run.
            const Vec2 start = look.kind == CurtainMotion::Kind::Sweep
                                   ? Vec2{-1900.0f + 1900.0f * static_cast<float>(k), 0}
                                   : Vec2{-1400.0f + static_cast<float>((k * 977) % 2800),
                                          -800.0f + static_cast<float>((k * 613) % 1600)};
            const float size =
                look.kind == CurtainMotion::Kind::Sweep ? 1 : 0.6f + static_cast<float>((k * 37) % 60) / 100;
            Node* piece = Box(piecesNode, Format("Piece{0}", k), start, look.size * size);
            Picture(piece, Color::White(), look.piece)->raycastTarget = false;
            motion->pieces.push_back(
                {piece, start, look.speed * (0.7f + 0.3f * size), static_cast<float>(k) * 1.7f});
        }
        themeNode->SetActive(false);  // shown only while a change of screen uses it
        curtain->listTheme.push_back(theme);
    }
}

namespace {

void BuildLoadingScene(Scene&) {
    BuildScope build;
    Camera2D();
    Node* managerNode = Node::Create("LoadScenceManager");
    auto* manager = managerNode->AddComponent<LoadScenceManager>();
    Node* lobbyNode = Node::Create("Lobby", managerNode);
    OverlayCanvas(lobbyNode, 50);
    auto* lobby = lobbyNode->AddComponent<Lobby>();
    Picture(Fill(lobbyNode, "Background"), kCream);
    Label(lobbyNode, "Title", {0, 260}, {1600, 200}, "Rude <color=#4FB6A8>&</color> Tobbin", 120,
          kPalette.rude);
    // The two characters peek up from the bottom corners while the game loads.
    PeekingCharacter(lobbyNode, "Rude", {-720, -190});
    PeekingCharacter(lobbyNode, "Tobbin", {720, -170});
    Picture(Box(lobbyNode, "BarBack", {0, -260}, {1240, 90}), Color::White(), "Shell/bar_track");
    Image* fill = Picture(Box(lobbyNode, "BarFill", {0, -260}, {1200, 60}), Color::White(), "Shell/bar");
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
    // Sky and hills wider than any screen; above and below them a screen taller than the picture shows
    // more sky and more grass. The grass's top edge stays under the characters' feet.
    Picture(Fill(introNode, "Sky"), Color::Hex(0xBFE7FB));
    Node* grass = Box(introNode, "Grass", {0, -700}, {0, 2000});
    RectTransform::Of(grass)->SetAnchors({0, 0.5f}, {1, 0.5f});
    RectTransform::Of(grass)->SetPivot({0.5f, 1});
    Picture(grass, Color::Hex(0x6CC27A));
    Picture(Box(introNode, "Background", {0, 0}, {3000, 1500}), Color::White(), "Intro/backdrop");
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
    Button* play = IconButton(introNode, "PlayButton", {0, -60}, {300, 300}, "Shell/play");
    intro->playBRn = play;
    introNode->SetActive(false);
    flow->intro = intro;
}

void BuildMenu(Node* screens, InGamePanel* flow) {
    Node* menuNode = SafeScreen(screens, "Menu");
    auto* menu = menuNode->AddComponent<MenuManager>();
    Picture(Fill(menuNode, "Background"), Color::Hex(0xFFE9C2));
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
        {"Bath", "Bath", MiniGameName::BathMiniGame, kPalette.bath, "Tobbin", "dance"},
        {"Laundry", "Laundry", MiniGameName::WashingMiniGame, kPalette.laundry, "Rude", "happy"},
        {"Dining", "Dining", MiniGameName::DiningMiniGame, kPalette.dining, "Tobbin", "happy"},
        {"Bedtime", "Bedtime", MiniGameName::SleepMiniGame, kPalette.bedtime, "Rude", "dance"},
    };
    for (int i = 0; i < 4; ++i) {
        const ItemLook& look = items[i];
        Node* n = Box(menuNode, std::string("Item") + look.name, {-750 + 500 * static_cast<float>(i), -40},
                      {420, 560});
        // The card carries its activity's colour and illustration; the word sits on its bottom band.
        Picture(n, Color::White(), std::string("Menu/") + look.name);
        auto* item = n->AddComponent<MenuItems>();
        item->clickBtn = n->AddComponent<Button>();
        n->AddComponent<ButtonSound>();
        Swell(n, 1.05f);
        item->gameName = look.game;
        item->skeletonController = Character(n, look.who, {-100, -188}, 0.52f);
        item->idle = {"idle", {}};
        item->anim = {look.chosen, {}};
        Label(n, "Label", {0, -236}, {400, 80}, look.label, 56, Color::White());
        menu->menuItems.push_back(item);
    }
    menu->openLibraryBtn = IconButton(menuNode, "AlbumButton", {}, {300, 160}, "Shell/album");
    AtCorner(menu->openLibraryBtn->GetNode(), kTopRight, kCornerInset);
    menu->quitBtn = IconButton(menuNode, "QuitButton", {}, {200, 140}, "Shell/back");
    AtCorner(menu->quitBtn->GetNode(), kTopLeft, kCornerInset);

    // The spotlight: dark everywhere but the hole, which follows its own target node.
    Node* maskNode = Fill(menuNode, "Mask");
    LayerCanvas(maskNode, "ShellMask");
    auto* mask = maskNode->AddComponent<SpotlightMask>();
    // At the zoom's end (scale 1.2) the hole holds the whole enlarged card (420 x 560 at 1.2, with a
    // margin); at its start (scale 8) it clears the screen.
    Node* hole = Box(maskNode, "Hole", {0, 0}, {450, 590});
    mask->target = hole;
    mask->elliptical = false;
    mask->cornerRadius = 63;  // the card's corners (48) and its margin (15)
    menu->mask = mask;
    maskNode->SetActive(false);
    menuNode->SetActive(false);
    flow->menuManager = menu;
}

// What the album shows besides the stickers won: after the won stickers, each frame shows the grey
// outline of a sticker still to win, and a row of stars counts the stickers won (one filled star each).
class AlbumProgress : public Component {
public:
    Ref<StickerManager> stickers;
    std::vector<Ref<Image>> outlines;  // one per frame, in album order over the pages
    std::vector<Ref<Image>> stars;     // one per catalogue sticker

protected:
    void Update() override {
        if (!stickers || !stickers->dataSO) return;
        const std::vector<int> won = stickers->OwnedInCatalogue();
        if (won == shown_) return;
        shown_ = won;
        std::vector<int> left;
        for (int id = 0; id < static_cast<int>(stickers->dataSO->StickerList.size()); ++id) {
            if (std::find(won.begin(), won.end(), id) == won.end()) left.push_back(id);
        }
        for (size_t k = 0; k < outlines.size(); ++k) {
            Image* outline = outlines[k].Get();
            if (outline == nullptr) continue;
            const bool empty = k >= won.size() && k - won.size() < left.size();
            outline->GetNode()->SetActive(empty);
            if (empty) outline->sprite = Sprites::Get(Format("Stickers/outline_{0}", left[k - won.size()]));
        }
        for (size_t i = 0; i < stars.size(); ++i) {
            if (Image* star = stars[i].Get())
                star->sprite = Sprites::Get(i < won.size() ? "Album/star_on" : "Album/star_off");
        }
    }

private:
    std::vector<int> shown_{-1};
};

void BuildAlbum(Node* screens, StickerManager* stickers) {
    Node* album = SafeScreen(screens, "Album");
    LayerCanvas(album, "ShellAlbum");
    Picture(Fill(album, "Background"), Color::Hex(0xE7F5E1));
    Label(album, "Title", {0, 520}, {1400, 140}, "My stickers", 84);
    Picture(Box(album, "Book", {0, -20}, {1500, 860}), Color::White(), "Album/book");
    auto* progress = album->AddComponent<AlbumProgress>();
    progress->stickers = stickers;
    const int pages = (kStickerCount + kSlotsPerPage - 1) / kSlotsPerPage;
    for (int p = 0; p < pages; ++p) {
        Node* page = Box(album, Format("Page{0}", p), {0, -20}, {1400, 800});
        for (int s = 0; s < kSlotsPerPage; ++s) {
            const float sx = -510 + 340 * static_cast<float>(s % 4) + (s % 4 >= 2 ? 20.0f : -20.0f);
            const float sy = 170 - 320 * static_cast<float>(s / 4);
            Node* frame = Box(page, Format("Frame{0}", s), {sx, sy}, {280, 280});
            Picture(frame, Color::White(), "Album/frame");
            auto* outline = Picture(Box(frame, "Outline", {0, 0}, {220, 220}), Color::White());
            outline->raycastTarget = false;
            outline->GetNode()->SetActive(false);
            progress->outlines.push_back(outline);
            auto* slot = Picture(Box(page, Format("Slot{0}", s), {sx, sy}, {220, 220}), Color::White());
            slot->raycastTarget = false;
            stickers->imageList.push_back(slot);
        }
        stickers->listSikerHolder.push_back(page);
    }
    // Under the book, clear of its spine and pages.
    Node* stars = Box(album, "Stars", {0, -515}, {80 * kStickerCount, 72});
    for (int i = 0; i < kStickerCount; ++i) {
        const float x = 80 * (static_cast<float>(i) - (kStickerCount - 1) * 0.5f);
        auto* star =
            Picture(Box(stars, Format("Star{0}", i), {x, 0}, {72, 72}), Color::White(), "Album/star_off");
        star->raycastTarget = false;
        progress->stars.push_back(star);
    }
    Button* left = IconButton(album, "LeftButton", {-860, -20}, {160, 160}, "Shell/arrow_left");
    Button* right = IconButton(album, "RightButton", {860, -20}, {160, 160}, "Shell/arrow_right");
    Ref<StickerManager> owner = stickers;
    left->onClick.AddListener(stickers, [owner] {
        if (owner) owner->MoveLibraryDown();
    });
    right->onClick.AddListener(stickers, [owner] {
        if (owner) owner->MoveLibraryUp();
    });
    stickers->leftBtn = left->GetNode();
    stickers->rightBtn = right->GetNode();
    auto* quit = AtCorner(IconButton(album, "QuitButton", {}, {200, 140}, "Shell/back")->GetNode(), kTopLeft,
                          kCornerInset)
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
    Node* reward = Fill(overlay, "Reward");
    Picture(Fill(reward, "Dim"), Color(0.1f, 0.08f, 0.15f, 0.7f));
    Node* glow = Box(reward, "Glow", {0, 40}, {1000, 1000});
    Picture(glow, Color::White(), "Reward/glow")->raycastTarget = false;
    glow->AddComponent<Spin>()->degreesPerSecond = 18;
    // Both characters cheer at the sides while the medal grows.
    PeekingCharacter(reward, "Rude", {-760, 60}, "happy", 1.1f);
    PeekingCharacter(reward, "Tobbin", {760, 60}, "happy", 1.1f);
    stickers->stickerImage = Picture(Box(reward, "Medal", {0, 40}, {520, 520}), Color::White());
    // The sticker shows through the middle of a gold medal ring with ribbons, which grows with it.
    Picture(Box(stickers->stickerImage->GetNode(), "Ring", {0, -60}, {640, 760}), Color::White(),
            "Reward/medal")
        ->raycastTarget = false;
    Label(reward, "Caption", {0, -460}, {1400, 120}, "A new sticker!", 80, Color::White());
    Node* confetti = MakeEffectTemplate("Confeti", reward);
    confetti->SetActive(true);
    confetti->SetLocalPosition({0, 600, 0});
    // The confetti is sized in world units and bursts over the whole overlay.
    confetti->SetLocalScale({Layout::kCanvasPerWorld, Layout::kCanvasPerWorld, 1});
    confetti->GetComponent<ParticleSystem>()->def.sorting = {"ShellTop", 100};
    stickers->stickerParticleSystem = confetti->GetComponent<ParticleSystem>();
    stickers->stickerHolder = reward;

    Node* jump = Fill(overlay, "Jump");
    auto* flying = Picture(Box(jump, "Flying", {0, 0}, {300, 300}), Color::White());
    flying->raycastTarget = false;
    stickers->stickerImageJump = flying;
    // Where the sticker lands, a burst of sparkles over everything, sized like the confetti. It is not
    // under the flight's holder, which hides as the burst begins.
    Node* sparkle = MakeEffectTemplate("Start1", overlay);
    sparkle->name = "JumpSparkle";
    sparkle->SetActive(true);
    sparkle->SetLocalScale({Layout::kCanvasPerWorld * 2.4f, Layout::kCanvasPerWorld * 2.4f, 1});
    sparkle->GetComponent<ParticleSystem>()->def.sorting = {"ShellTop", 100};
    stickers->jumpSparkle = sparkle->GetComponent<ParticleSystem>();
    stickers->jumpHolder = jump;
    jump->SetActive(false);
}

void BuildPopup(Node* popups) {
    auto* manager = popups->AddComponent<PopUpManager>();
    Node* popupNode = Node::Create("NoInternet", popups);
    RectTransform::Ensure(popupNode)->Stretch();
    auto* popup = popupNode->AddComponent<PopUp>();
    // A small notice in the bottom right corner, under the menu's cards: play goes on around it.
    Node* holder = Box(popupNode, "Holder", {-270, 120}, {440, 220});
    RectTransform* rt = RectTransform::Ensure(holder);
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetAnchoredPosition({-270, 120});
    Picture(Box(holder, "Card", {0, 0}, {440, 220}), Color::White(), "Popup/notice");
    Label(holder, "Message", {100, 0}, {220, 160}, "No\ninternet", 40);
    Button* close = IconButton(holder, "CloseButton", {190, 70}, {120, 120}, "Popup/close");
    Ref<PopUp> target = popup;
    close->onClick.AddListener(popup, [target] {
        if (target) target->Hide();
    });
    popup->holder = holder;
    manager->listPopup.push_back({PoupName::NoInternet, popup});
}

// A placeholder mini-game panel in its activity's colour, showing its menu card: its name, a quit button
// and the touch blocker.
template <class P>
Node* PanelTemplate(Node* parent, const std::string& key, Color color, const std::string& card) {
    Node* n = SafeScreen(parent, ShortTypeName<P>());
    auto* panel = n->AddComponent<P>();
    Picture(Fill(n, "Background"), color);
    Node* first = Fill(n, "FirstScreen");
    Picture(Box(first, "Card", {0, 150}, {330, 440}), Color::White(), card)->raycastTarget = false;
    panel->title = Label(first, "Title", {0, -190}, {1800, 160}, "", 100, Color::White());
    Label(first, "Soon", {0, -320}, {1800, 100}, "This game is coming soon", 56, Color::White());
    first->SetActive(false);
    panel->firstScreen = first;
    auto* quit =
        AtCorner(IconButton(n, "QuitButton", {}, {200, 140}, "Shell/back")->GetNode(), kTopLeft, kCornerInset)
            ->AddComponent<QuitBtn>();
    quit->quitBtn = quit->GetComponent<Button>();
    panel->quitBtn = quit;
    Node* block = Fill(n, "BlockImg");
    Picture(block, Color(0, 0, 0, 0));
    panel->blockImg = block;
    auto* loader = Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = key;
    panel->loadData = loader;
    n->SetActive(false);
    return n;
}

// A touch on empty space (nothing there to press, click or drag) answers with a small sparkle.
class TouchSparkle : public Component {
protected:
    void Awake() override { spot_ = Node::Create("SparkleSpot", GetNode()); }
    void Update() override {
        if (!Input::TouchBeganThisFrame() || !spot_ || World::Current() == nullptr) return;
        const Vec2 screen = Input::PointerPosition();
        Node* hit = Presentation::Of(*World::Current()).Raycast(screen);
        for (EventTriggerType type : {EventTriggerType::PointerDown, EventTriggerType::PointerClick,
                                      EventTriggerType::BeginDrag, EventTriggerType::Drag}) {
            if (EventSystem::HandlerFor(hit, type) != nullptr) return;
        }
        Vec3 at = Camera::ScreenToWorld(screen);
        at.z = 0;
        spot_->SetPosition(at);
        if (auto* effects = ParticleCall::Instance())
            effects->CallObjectParicle(ParticleObjectName::Start1, spot_.Get());
    }

private:
    Ref<Node> spot_;
};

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
        [&] {
            return PanelTemplate<BathPlaceholder>(holderNode, "MiniGames/Bath", kPalette.bath, "Menu/Bath");
        },
        [&] {
            return PanelTemplate<LaundryPlaceholder>(holderNode, "MiniGames/Laundry", kPalette.laundry,
                                                     "Menu/Laundry");
        },
        [&] {
            return PanelTemplate<DiningPlaceholder>(holderNode, "MiniGames/Dining", kPalette.dining,
                                                    "Menu/Dining");
        },
        [&] {
            return PanelTemplate<BedtimePlaceholder>(holderNode, "MiniGames/Bedtime", kPalette.bedtime,
                                                     "Menu/Bedtime");
        }};
    for (int i = 0; i < kMiniGameCount; ++i) {
        const TemplateBuilder& build = MiniGameTemplate(static_cast<MiniGameName>(i));
        holder->listPanel.push_back(build ? build(holderNode) : placeholders[static_cast<size_t>(i)]());
    }
    BuildParticles();
    Node::Create("TouchSparkle")->AddComponent<TouchSparkle>();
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
        {"MiniGames/Bath", "Bath"},
        {"MiniGames/Dining", "Dining"},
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
