#pragma once

#include <QString>

// The failure the application object shows in its error box. Failures that should stop an
// operation without telling the user derive from EAbort.
class Exception {
public:
    explicit Exception(QString message) : Message(std::move(message)) {}
    virtual ~Exception() = default;

    QString Message;
};

class EAbort : public Exception {
public:
    using Exception::Exception;
};
