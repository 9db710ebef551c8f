// CoroutineManager: starts routines under a name and keeps a registry of the running ones, so they can
// be stopped later by routine kind, handle or name. Persistent; created on first use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/framework/Singleton.h"

struct RunningCoroutine {
    std::string routine;  // the routine's text form (its kind)
    Engine::RoutineHandle coroutine;
    std::string coroutineName;
    Engine::Ref<Engine::Component> mono;
};

class CoroutineManager : public SingletonFreeAlive<CoroutineManager> {
public:
    // Starts `routine` on `mono` (the manager when absent) under the name
    // "<text form> Name: <node name>". The routine begins on the frame after this call.
    static Engine::RoutineHandle Start_New_Coroutine(Engine::Routine routine, Engine::Component* mono);
    // Calls onComplete one frame plus `time` seconds after this call; an absent `mono` hands the wait to
    // the persistent manager.
    static Engine::RoutineHandle StartNewDelayTime(float time, Engine::Component* mono, Engine::Action<> onComplete,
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

    std::vector<RunningCoroutine> runningCoroutines;

private:
    static Engine::Routine ExecuteCoroutine(Engine::Routine routine, std::string coroutineName);
    template <class Match>
    static void StopNewest(Match match, bool log);
    // Diagnostics: the first caller on the stack outside this class, if symbols allow naming it.
    static std::optional<std::string> GetCallingMethodName();
    static std::string GetCallingScriptName();
};
