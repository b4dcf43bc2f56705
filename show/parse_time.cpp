#include "show/time_value.h"

namespace {

enum class Field { Tenths, Seconds, Minutes };

}  // namespace

TimeValue ParseTimeText(const std::string& text)
{
    if (text == "STOP")
        return kTimeStop;
    if (text == "OFF")
        return kTimeOff;

    int tenths = 0, seconds = 0, minutes = 0, hours = 0;
    Field current = Field::Seconds;
    bool minutesMarked = false;
    // A time is written in ASCII only, so any byte of another character's UTF-8 form makes the
    // text unreadable.
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= '0' && c <= '9') {
            int& field = current == Field::Tenths    ? tenths
                         : current == Field::Seconds ? seconds
                                                     : minutes;
            field = field * 10 + static_cast<int>(c - '0');
            if (field > (current == Field::Tenths ? 9 : 59))
                return kNoTime;
        } else if (c == '.') {
            current = Field::Tenths;
        } else if (c == 'h' || c == 'H') {
            if (current != Field::Seconds)
                return kNoTime;
            hours = seconds;
            seconds = 0;
            current = Field::Minutes;
        } else if (c == 'm' || c == 'M' || c == ':') {
            // A minutes mark ends the minutes after an hours mark, otherwise it turns the seconds
            // typed so far into minutes. ':' does the same, so that "1h02:03" (the way times of
            // an hour and more are shown) reads back unchanged. Once a mark has set the minutes,
            // a second one would replace them ("1:30:00" as 30:00), so the text is unreadable.
            if (current == Field::Tenths)
                return kNoTime;
            if (current == Field::Minutes) {
                current = Field::Seconds;
            } else {
                if (minutesMarked)
                    return kNoTime;
                minutes = seconds;
                seconds = 0;
            }
            minutesMarked = true;
        } else if (c != 's') {
            return kNoTime;
        }
    }
    return tenths * 100 + seconds * kMsPerSecond + minutes * kMsPerMinute + hours * kMsPerHour;
}
