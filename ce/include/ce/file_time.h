// File times of the platform stand-in: 100-nanosecond intervals since January 1, 1601 (universal time),
// and their conversion to local time and calendar fields.
#pragma once

#include "ce/clock.h"
#include "ce/files.h"  // FILETIME

// The local time of a universal file time (with CE_CLOCK set local time is universal time). FALSE for a
// null argument.
BOOL FileTimeToLocalFileTime(const FILETIME* universal, FILETIME* local);
// Calendar fields of a file time (weekday filled in); FALSE for a null argument or a time after 30827.
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* fields);
// FALSE for fields that are no time.
BOOL SystemTimeToFileTime(const SYSTEMTIME* fields, FILETIME* time);
