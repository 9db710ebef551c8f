// CoroutineManager: starts routines under a name and keeps a registry of the running ones, so they can
// be stopped later by routine kind, handle or name. Persistent; created on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/framework/Singleton.h"

struct RunningCoroutine {
    std::string routine;  // the routine's text form (its kind)
    Engine::RoutineHandle coroutine;
    std::string coroutineName;
    Engine::Ref<Engine::Component> mono;
    uint64_t serial = 0;  // start order; tells records of a reused name apart
};

class CoroutineManager : public SingletonFreeAlive<CoroutineManager> {
public:
    // Starts `routine` on `mono` (the manager when absent) under the name
    // "<text form> Name: <node name>". The routine begins on the frame after this call.
    static Engine::RoutineHandle Start_New_Coroutine(Engine::Routine routine, Engine::Component* mono);
    // Calls onComplete one frame plus `time` seconds after this call; an absent `mono` hands the wait to
    // the persistent manager.
    static Engine::RoutineHandle StartNewDelayTime(float time, Engine::Component* mono,
                                                   Engine::Action<> onComplete,
                                                   bool isUsingUnscaleTime = false);
    // Calls onComplete at the end of the frame after this call.
    static Engine::RoutineHandle StartNewDelayEndFrame(Engine::Component* mono, Engine::Action<> onComplete);

    // Stops the newest registered routine of the same kind as `routine`.
    static void Stop_Cur_Coroutine(const Engine::Routine& routine);
    static void Stop_Cur_Coroutine(Engine::RoutineHandle handle);
    static void Stop_Cur_Coroutine(const std::string& coroutineName);
    static void Stop_All_Cur_Coroutines();
    // Stops every routine `mono` runs, registered or not; the registry is left as it is.
    static void Stop_All_Cur_Coroutines(Engine::Component* mono);

    // The registry, in start order.
    const std::vector<RunningCoroutine>& RunningCoroutines();

private:
    void Add(RunningCoroutine record);
    // Removes every record named `coroutineName`, in constant time: the records stay in the list, read
    // as gone, and are compacted away once they are many (or when the list is read).
    void RemoveByName(const std::string& coroutineName);
    bool IsLive(const RunningCoroutine& record) const;
    void EraseAt(size_t index);
    void Compact();
    // Drops the records of routines that will never end by name: their host died or was deactivated.
    void ReclaimDead();

    std::vector<RunningCoroutine> runningCoroutines;
    std::unordered_map<std::string, uint64_t> removedBefore_;  // name -> serials below this are gone
    std::unordered_map<std::string, size_t> liveByName_;
    size_t removedRecords_ = 0;
    uint64_t nextSerial_ = 1;
    static constexpr size_t kReclaimFloor = 256;
    size_t reclaimAt_ = kReclaimFloor;  // the registry's size at which the dead records are swept

    static Engine::Routine ExecuteCoroutine(Engine::Routine routine, std::string coroutineName);
    template <class Match>
    static void StopNewest(Match match, bool log);
    // Diagnostics: the first caller on the stack outside this class, if symbols allow naming it.
    static std::optional<std::string> GetCallingMethodName();
    static std::string GetCallingScriptName();
};
