#pragma once
// A string that one thread writes while another reads it: the worker's
// status text for the page's timer.

#include <QString>

#include <mutex>

class TThreadString {
public:
    QString Value() const;
    void SetValue(const QString& Value);

private:
    QString FValue;
    mutable std::mutex FLock;
};
