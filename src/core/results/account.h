#pragma once

#include <QString>

// One student account as the results list shows it; the password never leaves the store.
struct Account
{
    qint64 id = 0;
    QString surname;
    QString speciality;
    QString course;
    QString login;
    QString score; // empty until a test is finished
    QString date;
};
