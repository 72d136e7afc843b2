#pragma once
// Points in local time packed into decimal ints, so they can be stored as
// ints and compared as ints:
//   time stamp              YYDDDHHMM   ((year%100)*1000 + dayOfYear)*10000 + hour*100 + minute
//   time stamp with seconds DDDHHMMSS   (no year)
//   day stamp               YYDDD
#include "platform/system/clock.h"

int PackTimeStamp(const mj::LocalTime& t);
int PackTimeStampWithSeconds(const mj::LocalTime& t);
int PackDayStamp(const mj::LocalTime& t);
