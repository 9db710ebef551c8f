# Precompiled headers and unity builds (RT_FAST_BUILD), set here once every target exists. Most of a
# clean build is parsing the same headers in every source: the standard library, SDL, GoogleTest and
# our own engine core. A unity build compiles several sources of a target as one unit (batches of
# RT_UNITY_BATCH); a source that cannot share a unit (see rt_unity_alone) is compiled alone.
# Debug information still names each original file and line: a unity unit only #includes its sources.
set(RT_UNITY_BATCH 8 CACHE STRING "Sources per unity unit")

set(rt_std_headers
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector>)
# What the libraries' sources include most: the standard library and the node tree.
set(rt_engine_headers ${rt_std_headers} "${PROJECT_SOURCE_DIR}/engine/core/Node.h")
set(rt_game_headers ${rt_engine_headers} "${PROJECT_SOURCE_DIR}/engine/core/World.h")

function(rt_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RT_UNITY_BATCH})
  # GCC takes every source after the first in a unit for a header, and then warns of a coroutine frame
  # holding a type of that source's anonymous namespace; each source is still compiled once.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Sources of the folder `dir` (where their target is defined) whose file-local names clash with
# another source's when they share a unit: each is compiled alone.
function(rt_unity_alone dir)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE sources)
  set_source_files_properties(${sources} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
rt_unity_alone(game minigames/bedtime/SleepCleanState.cpp tutorial/TutorialManager.cpp)
rt_unity_alone(tests engine/audio/LimiterTest.cpp engine/tween/SequenceTest.cpp game/bedtime/BedroomTest.cpp
               game/bedtime/TidyUpTest.cpp game/framework/EventBusTest.cpp)

foreach(target engine)
  rt_unity(${target})
  target_precompile_headers(${target} PRIVATE ${rt_engine_headers})
endforeach()
foreach(target game autoplay app_lib test_support soak)
  rt_unity(${target})
  target_precompile_headers(${target} PRIVATE ${rt_game_headers})
endforeach()
# The scenes' sources each name their own layout constants and helpers alike: precompiled headers only.
target_precompile_headers(content PRIVATE ${rt_game_headers})

rt_unity(rt_tests)
target_precompile_headers(rt_tests PRIVATE <gtest/gtest.h> ${rt_game_headers}
                          "${PROJECT_SOURCE_DIR}/tests/support/TestWorld.h")
