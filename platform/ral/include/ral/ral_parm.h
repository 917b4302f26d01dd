// The parameter block of every ral call, the RALRC return codes and the codes of the system calls made.
#pragma once

#include <cstdint>

// A word of the parameter block. Words that carry an address or a handle are pointer-sized on this platform,
// so every input and output word is.
using RalWord = std::uintptr_t;

// Return code of the layer; 0 is success.
using RALRC = std::uint32_t;

// The parameter block of every ral call that is not a string function. The caller owns it (on its stack as a
// rule), clears it or sets the words the call reads, calls, and reads the words the call writes.
struct RalParmBlock {
    RALRC rc = 0;  // the call's RALRC (also its return value, except for the memory functions)
    RalWord osResult = 0;  // the system call's result (a handle, a truth value, a wait result) or, after a
        // failure, the system error code
    std::uint16_t osCall = 0;  // code of the last system call made (RAL_OSCALL_...)
    RalWord p1 = 0;  // p1 to p8: the call's own inputs and outputs
    RalWord p2 = 0;
    RalWord p3 = 0;
    RalWord p4 = 0;
    RalWord p5 = 0;
    RalWord p6 = 0;
    RalWord p7 = 0;
    RalWord p8 = 0;
};

// RALRC codes.
inline constexpr RALRC RALRC_SUCCESS = 0;
inline constexpr RALRC RALRC_BINSEM_CREATE_FAILED = 10002;
inline constexpr RALRC RALRC_BINSEM_DELETE_FAILED = 10003;
inline constexpr RALRC RALRC_BINSEM_SIGNAL_FAILED = 10004;
inline constexpr RALRC RALRC_TOO_MANY_POSTS = 10005;
inline constexpr RALRC RALRC_EVENT_DELETE_FAILED = 10008;
inline constexpr RALRC RALRC_COUNTSEM_AT_MAXIMUM = 10009;
inline constexpr RALRC RALRC_ACCESS_DENIED = 10016;
inline constexpr RALRC RALRC_OUT_OF_MEMORY = 10017;
inline constexpr RALRC RALRC_MEMORY_NOT_TRACKED = 10019;
inline constexpr RALRC RALRC_INVALID_PARAMETER = 10021;
inline constexpr RALRC RALRC_NO_TASK_FUNCTION = 10023;
inline constexpr RALRC RALRC_INVALID_THREAD_ID = 10024;
inline constexpr RALRC RALRC_BAD_TASK_PRIORITY = 10026;
inline constexpr RALRC RALRC_MUTEX_CREATE_FAILED = 10030;
inline constexpr RALRC RALRC_MUTEX_DELETE_FAILED = 10031;
inline constexpr RALRC RALRC_MUTEX_RELEASE_FAILED = 10032;
inline constexpr RALRC RALRC_WAIT_FAILED = 10033;
inline constexpr RALRC RALRC_ALREADY_OWNED = 10040;
inline constexpr RALRC RALRC_OBTAINED = 10041;  // a result, not an error
inline constexpr RALRC RALRC_TIMEOUT = 10042;  // a result, not an error
inline constexpr RALRC RALRC_EVENT_EXISTS = 10044;  // the event already exists ...
inline constexpr RALRC RALRC_THREAD_CREATE_FAILED = 10044;  // ... or creating a thread failed (one code)
inline constexpr RALRC RALRC_TASK_NOT_FOUND = 10049;
inline constexpr RALRC RALRC_SYSTEM_ERROR = 10050;  // a system error the call's list does not name
inline constexpr RALRC RALRC_EVENT_TIMEOUT = 10051;

// Codes of osCall.
inline constexpr std::uint16_t RAL_OSCALL_NONE = 1;  // arguments refused or object not found
inline constexpr std::uint16_t RAL_OSCALL_MEMORY_FREE = 3;
inline constexpr std::uint16_t RAL_OSCALL_MEMORY_ALLOCATE = 4;
inline constexpr std::uint16_t RAL_OSCALL_TASK_PRIORITY_STEP = 8;  // last step of ralTaskCreate
inline constexpr std::uint16_t RAL_OSCALL_CLOSE_HANDLE = 1500;
inline constexpr std::uint16_t RAL_OSCALL_CREATE_MUTEX = 1501;
inline constexpr std::uint16_t RAL_OSCALL_CREATE_EVENT = 1502;
inline constexpr std::uint16_t RAL_OSCALL_CREATE_THREAD = 1503;
inline constexpr std::uint16_t RAL_OSCALL_RELEASE_MUTEX = 1508;
inline constexpr std::uint16_t RAL_OSCALL_SET_AUTO_EVENT = 1509;
inline constexpr std::uint16_t RAL_OSCALL_SET_THREAD_PRIORITY = 1510;
inline constexpr std::uint16_t RAL_OSCALL_SLEEP = 1511;
inline constexpr std::uint16_t RAL_OSCALL_TERMINATE_THREAD = 1512;
inline constexpr std::uint16_t RAL_OSCALL_WAIT_ONE = 1515;
inline constexpr std::uint16_t RAL_OSCALL_GET_THREAD_ID = 1516;
inline constexpr std::uint16_t RAL_OSCALL_WAIT_EVENT = 1517;
inline constexpr std::uint16_t RAL_OSCALL_SET_EVENT = 1518;
inline constexpr std::uint16_t RAL_OSCALL_RESET_EVENT = 1519;

// The wait time that waits without limit.
inline constexpr RalWord RAL_WAIT_FOREVER = 4294967295u;
