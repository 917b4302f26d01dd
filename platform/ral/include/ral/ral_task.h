// Tasks of the layer: threads started through the layer's entry and kept in a process-wide task list.
#pragma once

#include "ral/ral_parm.h"

// A task function; it runs on the new task's thread and the task ends when it returns.
using RalTaskFunction = void (*)(void* argument);

// Task priorities, passed to the system unchanged as thread priorities.
inline constexpr RalWord RAL_PRIORITY_HIGHEST = 1;
inline constexpr RalWord RAL_PRIORITY_ABOVE_NORMAL = 2;
inline constexpr RalWord RAL_PRIORITY_NORMAL = 3;
inline constexpr RalWord RAL_PRIORITY_BELOW_NORMAL = 4;
inline constexpr RalWord RAL_PRIORITY_LOWEST = 5;

// p1 out: id of the new task (its thread id, never 0); p2 the RalTaskFunction; p3 its argument; p4 priority
// 1 to 5; p5 stack size in bytes (0 for the default; a minimum); p6 and p7: the task name, 8 bytes starting
// at &p6, a NUL-terminated text of at most 7 characters (carried along, not used).
// Returns 0 once the task is running and in the task list; 10023 no function; 10026 bad priority (wins when
// both are wrong); 10017 no memory; 10044 the thread could not be created (osResult the system error);
// otherwise the code of the failed last step (the priority, osCall 8). On every failure no task function
// runs and p1 is left 0.
RALRC ralTaskCreate(RalParmBlock* pb);
// p1 out: id of the calling thread. Always 0; osCall 1516.
RALRC ralTaskGetID(RalParmBlock* pb);
// p1 milliseconds to sleep. Always 0; osCall 1511.
RALRC ralTaskDelay(RalParmBlock* pb);
// p1 exit code. Does nothing and returns 0: a task ends by returning from its function.
RALRC ralTaskExit(RalParmBlock* pb);
// p1 task id, p2 priority 1 to 5. 0; 10026 bad priority; 10049 not in the task list; or the translated
// system error (osCall 1510).
RALRC ralTaskPrioritySet(RalParmBlock* pb);
// p1 task id. Ends the task's thread (at its next wait or sleep) and drops it from the list. 0; 10049 not in
// the task list; or the translated system error (osCall 1512).
RALRC ralTaskTerminate(RalParmBlock* pb);
