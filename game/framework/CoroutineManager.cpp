/*
 * Starts routines on components and keeps a registry of them, so that they can be stopped later by
 * handle, kind or name. Each routine runs inside ExecuteCoroutine, which removes its name from the
 * registry when it ends. That removal is lazy: RemoveByName only notes a serial limit for the
 * name, IsLive judges records against it, and Compact or ReclaimDead erases the dead ones in bulk.
 * Code that walks the registry must call Compact first. The last functions read the call stack to
 * name the calling method and class.
 */
#include "game/framework/CoroutineManager.h"

#include <algorithm>

#include <cxxabi.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define RT_HAS_BACKTRACE 1
#endif

#include <cstdlib>

#include "game/framework/DelayCallMaster.h"

Engine::RoutineHandle CoroutineManager::Start_New_Coroutine(Engine::Routine routine,
                                                            Engine::Component* mono) {
    if (mono == nullptr || mono->IsDestroyed()) mono = Instance();
    if (mono == nullptr || !routine.Valid()) return {};
    // Taken before the routine is moved away. A "Fade" kind on node "Door" is named "Fade Name:
    // Door", so a second start of it there shares the name.
    std::string name = routine.Kind() + " Name: " + mono->GetNode()->name;
    std::string kind = routine.Kind();
    Engine::RoutineHandle handle = mono->StartRoutine(ExecuteCoroutine(std::move(routine), name));
    if (!handle) return handle;
    Instance()->Add({std::move(kind), handle, std::move(name), mono});
    return handle;
}

const std::vector<RunningCoroutine>& CoroutineManager::RunningCoroutines() {
    Compact();
    return runningCoroutines;
}

void CoroutineManager::Add(RunningCoroutine record) {
    if (runningCoroutines.size() >= reclaimAt_) ReclaimDead();
    record.serial = nextSerial_++;
    liveByName_[record.coroutineName]++;
    runningCoroutines.push_back(std::move(record));
}

// A removal covers only serials handed out before it: if the limit is 7, records of that name
// below 7 are dead, and a namesake added later as 7 is live.
bool CoroutineManager::IsLive(const RunningCoroutine& record) const {
    auto it = removedBefore_.find(record.coroutineName);
    return it == removedBefore_.end() || record.serial >= it->second;
}

void CoroutineManager::RemoveByName(const std::string& coroutineName) {
    auto live = liveByName_.find(coroutineName);
    if (live == liveByName_.end()) return;
    removedRecords_ += live->second;
    liveByName_.erase(live);
    removedBefore_[coroutineName] = nextSerial_;
    // Sweeps only when more than 64 records, and more than half of the list, are dead: 65 of 129
    // triggers it, 65 of 130 does not. This keeps most removals cheap.
    if (removedRecords_ > 64 && removedRecords_ * 2 > runningCoroutines.size()) Compact();
}

// Needs a live record, which a prior Compact ensures: the counts leave out removed ones, so
// erasing a dead record would take one from a living namesake.
void CoroutineManager::EraseAt(size_t index) {
    auto live = liveByName_.find(runningCoroutines[index].coroutineName);
    if (live != liveByName_.end() && --live->second == 0) liveByName_.erase(live);
    runningCoroutines.erase(runningCoroutines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CoroutineManager::ReclaimDead() {
    const Engine::RoutineScheduler* scheduler = Engine::RoutineScheduler::Current();
    std::erase_if(runningCoroutines, [&](const RunningCoroutine& r) {
        return !IsLive(r) || !r.mono || (scheduler != nullptr && !scheduler->IsRunning(r.coroutine));
    });
    // The limits may go only after the sweep, or a dead record still in the list would count as
    // live again. The counts are rebuilt because the sweep also drops records whose component is
    // gone or whose routine stopped without RemoveByName.
    removedBefore_.clear();
    removedRecords_ = 0;
    liveByName_.clear();
    for (const RunningCoroutine& r : runningCoroutines) liveByName_[r.coroutineName]++;
    // Twice what is left: the sweeps cost constant time per record added.
    reclaimAt_ = std::max<size_t>(kReclaimFloor, runningCoroutines.size() * 2);
}

void CoroutineManager::Compact() {
    if (removedRecords_ == 0) return;
    std::erase_if(runningCoroutines, [this](const RunningCoroutine& r) { return !IsLive(r); });
    removedBefore_.clear();
    removedRecords_ = 0;
}

Engine::Routine CoroutineManager::ExecuteCoroutine(Engine::Routine routine, std::string coroutineName) {
    // This wait keeps even an instant routine from ending inside StartRoutine, before
    // Start_New_Coroutine has added its record; the removal by name would then come too early and
    // miss it.
    co_await Engine::NextFrame();
    co_await routine;
    if (CoroutineManager* manager = FindInScenes()) manager->RemoveByName(coroutineName);
}

Engine::RoutineHandle CoroutineManager::StartNewDelayTime(float time, Engine::Component* mono,
                                                          Engine::Action<> onComplete,
                                                          bool isUsingUnscaleTime) {
    if (mono == nullptr) mono = Instance();
    return Start_New_Coroutine(
        Veko::Common::DelayCallMaster::WaitAndDoIE(time, std::move(onComplete), isUsingUnscaleTime), mono);
}

Engine::RoutineHandle CoroutineManager::StartNewDelayEndFrame(Engine::Component* mono,
                                                              Engine::Action<> onComplete) {
    if (mono == nullptr) mono = Instance();
    return Start_New_Coroutine(Veko::Common::DelayCallMaster::WaitForEndOfFrame(std::move(onComplete)), mono);
}

template <class Match>
void CoroutineManager::StopNewest(Match match, bool log) {
    CoroutineManager* manager = FindInScenes();
    if (manager == nullptr) return;
    manager->Compact();
    auto& registry = manager->runningCoroutines;
    for (size_t i = registry.size(); i-- > 0;) {
        if (!match(registry[i])) continue;
        if (log) Engine::Log::Info("FindRunCor");
        // Copied because EraseAt destroys the element, and erased first so the registry is already
        // settled when the component stops the routine.
        RunningCoroutine record = registry[i];
        manager->EraseAt(i);
        if (Engine::Component* mono = record.mono.Get()) mono->StopRoutine(record.coroutine);
        return;
    }
}

void CoroutineManager::Stop_Cur_Coroutine(const Engine::Routine& routine) {
    const std::string kind = routine.Kind();
    StopNewest([&](const RunningCoroutine& r) { return r.routine == kind; }, true);
}

void CoroutineManager::Stop_Cur_Coroutine(Engine::RoutineHandle handle) {
    StopNewest([&](const RunningCoroutine& r) { return r.coroutine == handle; }, true);
}

void CoroutineManager::Stop_Cur_Coroutine(const std::string& coroutineName) {
    StopNewest([&](const RunningCoroutine& r) { return r.coroutineName == coroutineName; }, false);
}

void CoroutineManager::Stop_All_Cur_Coroutines() {
    CoroutineManager* manager = FindInScenes();
    if (manager == nullptr) return;
    manager->Compact();
    // Taken out of the manager before stopping, so the loop walks a list that nothing reached from
    // StopRoutine can change.
    auto registry = std::move(manager->runningCoroutines);
    manager->runningCoroutines.clear();
    manager->liveByName_.clear();
    for (size_t i = registry.size(); i-- > 0;) {
        if (Engine::Component* mono = registry[i].mono.Get()) mono->StopRoutine(registry[i].coroutine);
    }
}

// Leaves the records in the registry; ReclaimDead drops them once the scheduler no longer runs
// them.
void CoroutineManager::Stop_All_Cur_Coroutines(Engine::Component* mono) {
    if (mono != nullptr) mono->StopAllRoutines();
}

namespace {
// Demangled names of the frames on the stack (empty where the binary keeps no symbol for a frame, and
// none where the platform cannot walk its stack).
std::vector<std::string> StackFunctionNames() {
#if !defined(RT_HAS_BACKTRACE)
    return {};
#else
    void* frames[64];
    int count = backtrace(frames, 64);
    std::vector<std::string> names;
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) return names;
    // Starts at 1 because frame 0 is this function itself. A line like "app(_ZN4Door4OpenEv+0x1c)"
    // yields "_ZN4Door4OpenEv", which demangles to "Door::Open()".
    for (int i = 1; i < count; ++i) {
        std::string line = symbols[i];
        size_t open = line.find('(');
        size_t plus = line.find('+', open);
        std::string mangled = open == std::string::npos || plus == std::string::npos
                                  ? ""
                                  : line.substr(open + 1, plus - open - 1);
        int status = 0;
        char* demangled =
            mangled.empty() ? nullptr : abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        names.push_back(demangled != nullptr && status == 0 ? demangled : mangled);
        std::free(demangled);
    }
    // The symbol lines share one block, so a single free releases them all.
    std::free(symbols);
    return names;
#endif
}
bool DeclaredHere(const std::string& name) {
    return name.find("CoroutineManager::") != std::string::npos ||
           name.find("RunningCoroutine::") != std::string::npos;
}
}  // namespace

std::optional<std::string> CoroutineManager::GetCallingMethodName() {
    for (const std::string& name : StackFunctionNames()) {
        if (name.empty() || DeclaredHere(name)) continue;
        size_t paren = name.find('(');
        std::string head = name.substr(0, paren);
        size_t colon = head.rfind("::");
        return colon == std::string::npos ? head : head.substr(colon + 2);
    }
    return std::nullopt;
}

// From "Game::Door::Open(int)" this takes "Door", where GetCallingMethodName takes "Open". Both
// skip unnamed frames and the manager's own.
std::string CoroutineManager::GetCallingScriptName() {
    for (const std::string& name : StackFunctionNames()) {
        if (name.empty() || DeclaredHere(name)) continue;
        std::string head = name.substr(0, name.find('('));
        size_t colon = head.rfind("::");
        if (colon == std::string::npos) continue;  // a free function has no declaring class
        std::string owner = head.substr(0, colon);
        size_t outer = owner.rfind("::");
        return outer == std::string::npos ? owner : owner.substr(outer + 2);
    }
    return "UnknowSpript";
}
