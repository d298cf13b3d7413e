#include "input_fixes.h"

#include <QByteArrayList>
#include <QtGlobal>
#include <array>

bool inputFixOn(InputFix fix) {
    static constexpr std::array names{"repeat", "away",      "press", "focus-out",
                                      "wheel",  "drop-down", "list",  "button"};
    const QByteArrayList off = qgetenv("ELEC_PLAIN_INPUT").split(',');
    return !off.contains("all") && !off.contains(names[static_cast<std::size_t>(fix)]);
}
