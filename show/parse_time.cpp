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
    bool anyMark = false;
    bool anyDigit = false;
    bool tenthsTyped = false;
    // Whether the character before was a digit: a mark that ends a field needs a digit of that
    // field, so that a stray mark (":5", "m5", "h") is refused rather than read as zero.
    bool afterDigit = false;
    // A time is written in ASCII only, so any byte of another character's UTF-8 form makes the
    // text unreadable.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool digit = c >= '0' && c <= '9';
        const bool endsField = c == 'h' || c == 'H' || c == 'm' || c == 'M' || c == ':';
        if (endsField && !afterDigit)
            return kNoTime;
        afterDigit = digit;
        anyDigit = anyDigit || digit;
        if (digit) {
            int& field = current == Field::Tenths    ? tenths
                         : current == Field::Seconds ? seconds
                                                     : minutes;
            // Times are kept in tenths, so the point takes one digit: a second one ("1.05",
            // "2.50") is refused rather than read as another value.
            if (current == Field::Tenths && tenthsTyped)
                return kNoTime;
            tenthsTyped = tenthsTyped || current == Field::Tenths;
            field = field * 10 + static_cast<int>(c - '0');
            if (field > 59)
                return kNoTime;
        } else if (c == '.') {
            current = Field::Tenths;
        } else if (c == 'h' || c == 'H') {
            // Only the first mark may be an hours mark: a later one would turn minutes or
            // seconds already typed into hours ("5:1h", "1h30:01h").
            if (anyMark)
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
        } else if (c != 's' || i + 1 != text.size()) {
            return kNoTime;
        }
        anyMark = anyMark || !digit;
    }
    if (!anyDigit && !text.empty())
        return kNoTime;
    return tenths * 100 + seconds * kMsPerSecond + minutes * kMsPerMinute + hours * kMsPerHour;
}
