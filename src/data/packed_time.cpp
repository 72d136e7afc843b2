/*
 * Packs local time into decimal ints that sort by time within one century, or one year with
 * seconds.
 */
#include "data/packed_time.h"

int PackTimeStamp(const mj::LocalTime& t) {
    return ((t.year % 100) * 1000 + t.dayOfYear) * 10000 + t.hour * 100 + t.minute;
}

int PackTimeStampWithSeconds(const mj::LocalTime& t) {
    return (t.dayOfYear * 10000 + t.hour * 100 + t.minute) * 100 + t.second;
}

int PackDayStamp(const mj::LocalTime& t) {
    return (t.year % 100) * 1000 + t.dayOfYear;
}
