#pragma once

// Ends the program right after its first window has painted, and prints the moment
// (CLOCK_MONOTONIC, ns) and the peak resident memory (kB), for bench/startup.py.

#include <QObject>

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen_ = false;
};
