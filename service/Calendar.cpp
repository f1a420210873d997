/*
 * Converts moments to and from Unix seconds, writes them as UTC text and finds the Monday-based
 * quota week. It rounds down with floor, so moments before 1970 also land in the second or day
 * that holds them.
 */
#include "service/Calendar.h"

#include <cstdio>

namespace parlora::service {

using namespace std::chrono;

std::string rfc3339(TimePoint moment)
{
    const sys_seconds seconds = floor<std::chrono::seconds>(moment);
    const sys_days day = floor<days>(seconds);
    const year_month_day date(day);
    const hh_mm_ss time(seconds - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

TimePoint weekStart(TimePoint moment)
{
    const sys_days day = floor<days>(moment);
    // Subtracting weekdays gives 0 to 6 days, wrapping round: Sunday minus Monday is 6, so a
    // Sunday belongs to the Monday before it.
    return day - (weekday(day) - Monday);
}

TimePoint quotaResetsAt(TimePoint moment)
{
    return weekStart(moment) + weeks(1);
}

std::int64_t unixSeconds(TimePoint moment)
{
    return floor<seconds>(moment).time_since_epoch().count();
}

TimePoint fromUnixSeconds(std::int64_t seconds)
{
    return TimePoint(std::chrono::seconds(seconds));
}

} // namespace parlora::service
