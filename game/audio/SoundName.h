// The game's sound names: sound effects, voice lines and music tracks, each an int-backed enumeration
// whose values index the catalogue, and the member names the catalogue entries are named after.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>

// Values run from 0 to 50 without a gap, and EnumNames<SoundName> relies on that: a value is used
// directly as the position of its name. A new sound goes at the end with the next number, and its
// name at the end of that table. Renumbering a member would make it answer to another sound's name
// and catalogue entry.
enum class SoundName : int {
    TobbinHU = 0,
    RudeHu = 1,
    BoRun = 2,
    BotrongTolet = 3,
    Dapbo = 4,
    XaNuoc = 5,
    ChaXaPhong = 6,
    Correct = 7,
    RudeBrushTeeth = 8,
    SucMieng = 9,
    XaNuocVoi = 10,
    Lau = 11,
    Wow = 12,
    VoiSen = 13,
    Thoibongbong = 14,
    BongBong = 15,
    Freeze = 16,
    Hot = 17,
    DatDo = 18,
    PhoiDo = 19,
    Vat = 20,
    MatTroi = 21,
    ChucMung = 22,
    PhaoHoa = 23,
    Haizz = 24,
    AhhhRude = 25,
    AhhhTobbin = 26,
    YummyTB = 27,
    YummyRude = 28,
    EatWrongRude = 29,
    EatWrongTB = 30,
    Blink = 31,
    Button = 32,
    LaughGirls = 33,
    PopUp = 34,
    FallInWater = 35,
    Finishi = 36,
    FinishStep = 37,
    LauKinh = 38,
    GiatDo = 39,
    Hooray_Rude = 40,
    Hooray_Tobbin = 41,
    Jump = 42,
    Wrong = 43,
    BrushTeeth = 44,
    TatDen = 45,
    TinhTinh = 46,
    TreEmHoanHo = 47,
    WoaBoy = 48,
    LaughGirl2 = 49,
    WrongVoice = 50,
};

// Numbered separately from SoundName, so the same integer means different things in the two: 0 is
// Bath_Open here and TobbinHU there. Both are scoped enumerations, so a voice does not convert
// silently to a sound.
enum class VoiceName : int {
    Bath_Open = 0,
    Eat_StartChoose = 1,
    Eat_StartFeed = 2,
    Sleep_Finish = 3,
    Clothes_StartTap = 4,
    Bath_StartTap = 5,
    Bath_StartClothesTB = 6,
    Bath_StartClothesRude = 7,
    Eat_StartDining = 8,
    Sleep_BrushTeethTB = 9,
    Sleep_BrushTeethRude = 10,
    Bath_HotTB = 11,
    Sleep_CleanFaceRude = 12,
    Sleep_CleanFaceTB = 13,
    Clothes_StartNewWater = 14,
    Clothes_StartRub = 15,
    Medal_WoaYouHave = 16,
    Eat_StartWashHandTB = 17,
    Bath_StartBathRude = 18,
    Bath_StartBathTB = 19,
    Bath_HotRude = 20,
    Bath_ColdRude = 21,
    Bath_ColdTB = 22,
    Clothes_StartPut = 23,
    Clothes_StartSqueeze = 24,
    Clothes_StartDry = 25,
    Eat_StartWashHandRude = 26,
    Medal_LetCollectMore = 27,
    Bath_RudeBlow = 28,
    Bath_RudePlayWithBall = 29,
    Sleep_StartBed = 30,
    Wellcome = 31,
};

// GiatDo is also a SoundName, with value 39 there and 1 here. EnumMemberName gives "GiatDo" for
// both, so the text alone does not tell which enumeration it came from.
enum class MusicName : int {
    Home = 0,
    GiatDo = 1,
    Tam = 2,
    Ngu = 3,
    An = 4,
    DenNguBat = 5,
    NhacNhay = 6,
};

// The member names of an enumeration, in value order (0, 1, ...); specialised for each that has them.
template <class T>
struct EnumNames;

template <>
struct EnumNames<SoundName> {
    // The size is written out by hand. One name too many fails to compile, but one too few leaves
    // an empty view in the last slot, which callers read as "no name".
    static constexpr std::array<std::string_view, 51> names = {
        "TobbinHU",    "RudeHu",        "BoRun",       "BotrongTolet",   "Dapbo",
        "XaNuoc",      "ChaXaPhong",    "Correct",     "RudeBrushTeeth", "SucMieng",
        "XaNuocVoi",   "Lau",           "Wow",         "VoiSen",         "Thoibongbong",
        "BongBong",    "Freeze",        "Hot",         "DatDo",          "PhoiDo",
        "Vat",         "MatTroi",       "ChucMung",    "PhaoHoa",        "Haizz",
        "AhhhRude",    "AhhhTobbin",    "YummyTB",     "YummyRude",      "EatWrongRude",
        "EatWrongTB",  "Blink",         "Button",      "LaughGirls",     "PopUp",
        "FallInWater", "Finishi",       "FinishStep",  "LauKinh",        "GiatDo",
        "Hooray_Rude", "Hooray_Tobbin", "Jump",        "Wrong",          "BrushTeeth",
        "TatDen",      "TinhTinh",      "TreEmHoanHo", "WoaBoy",         "LaughGirl2",
        "WrongVoice",
    };
};

template <>
struct EnumNames<VoiceName> {
    // The strings repeat the enumerators letter for letter and in value order, up to "Wellcome" at
    // 31. Nothing compares the two lists, so swapping two lines here would silently swap two
    // names.
    static constexpr std::array<std::string_view, 32> names = {
        "Bath_Open",
        "Eat_StartChoose",
        "Eat_StartFeed",
        "Sleep_Finish",
        "Clothes_StartTap",
        "Bath_StartTap",
        "Bath_StartClothesTB",
        "Bath_StartClothesRude",
        "Eat_StartDining",
        "Sleep_BrushTeethTB",
        "Sleep_BrushTeethRude",
        "Bath_HotTB",
        "Sleep_CleanFaceRude",
        "Sleep_CleanFaceTB",
        "Clothes_StartNewWater",
        "Clothes_StartRub",
        "Medal_WoaYouHave",
        "Eat_StartWashHandTB",
        "Bath_StartBathRude",
        "Bath_StartBathTB",
        "Bath_HotRude",
        "Bath_ColdRude",
        "Bath_ColdTB",
        "Clothes_StartPut",
        "Clothes_StartSqueeze",
        "Clothes_StartDry",
        "Eat_StartWashHandRude",
        "Medal_LetCollectMore",
        "Bath_RudeBlow",
        "Bath_RudePlayWithBall",
        "Sleep_StartBed",
        "Wellcome",
    };
};

template <>
struct EnumNames<MusicName> {
    static constexpr std::array<std::string_view, 7> names = {
        "Home", "GiatDo", "Tam", "Ngu", "An", "DenNguBat", "NhacNhay",
    };
};

// The member name of `value`; empty when T has no names or `value` is out of range.
template <class T>
constexpr std::string_view EnumMemberName(T value) {
    // The general EnumNames is declared but not defined, so for a T without a specialisation this
    // test is false rather than a compile error, and the branch that reads the table is discarded.
    if constexpr (requires { EnumNames<T>::names; }) {
        // Going to an unsigned type lets one comparison cover both ends of the range: -1 becomes
        // the largest size_t and fails the test below, just as 51 does for SoundName.
        const auto index = static_cast<size_t>(static_cast<std::underlying_type_t<T>>(value));
        return index < EnumNames<T>::names.size() ? EnumNames<T>::names[index] : std::string_view();
    } else {
        return {};
    }
}
