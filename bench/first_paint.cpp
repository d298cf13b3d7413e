/*
 * An application-wide event filter waits for the first paint of a top-level widget, then queues a
 * callback that prints the monotonic time and peak memory and ends the event loop with code 0.
 */
#include "first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

long peakResidentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // VmHWM is Linux's peak resident size in kB; -1 means it could not be read.
    const auto match = QRegularExpression("VmHWM:\\s+(\\d+)").match(status.readAll());
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

void report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %lld peak_kb %ld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, peakResidentKb());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    // The filter also sees objects that are not widgets, so isWidgetType() must precede the cast.
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        seen_ = true;
        // Report once the paint has been handled and the loop is idle again.
        QTimer::singleShot(0, report);
    }
    return false;
}
