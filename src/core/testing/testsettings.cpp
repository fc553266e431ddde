#include "core/testing/testsettings.h"

#include "core/accounts/teachersettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {
const QString kSection = QStringLiteral("Test");

// The value of [Test] key, or `fallback` with a problem when it is there but not a whole number from
// low to high.
int wholeNumber(QSettings& settings, const char* key, int low, int high, int fallback, QStringList& problems)
{
    const QString name = QString::fromLatin1(key);
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return fallback;
    // Digits only, perhaps signed: "30.0", "3,5" (read back as a list) and "30 минут" are not numbers.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
    const QString text = value.typeId() == QMetaType::QStringList ? QString() : value.toString().trimmed();
    if (whole.match(text).hasMatch()) {
        const int number = text.toInt();
        if (number >= low && number <= high)
            return number;
    }
    problems.append(QStringLiteral("Настройка %1 в разделе [%2] файла uchebnik.ini должна быть целым числом "
                                   "от %3 до %4; используется %5.")
                        .arg(name, kSection)
                        .arg(low)
                        .arg(high)
                        .arg(fallback));
    return fallback;
}
}

TestSettings TestSettings::read(const QString& file)
{
    TestSettings result;
    // A file of a student's own making must not shorten the test or lift its limit.
    if (!TeacherSettings::isTrusted(file))
        return result;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(kSection);
    result.questions = wholeNumber(
        settings, "Questions", kMinQuestions, kMaxQuestions, kDefaultQuestions, result.problems);
    result.minutes = wholeNumber(settings, "Minutes", 0, kMaxMinutes, kDefaultMinutes, result.problems);
    settings.endGroup();
    return result;
}
