/*
 * Checks the texts of a new account code point by code point, joining surrogate pairs before each
 * test. accepts combines the checks: every field must be valid text, only the surname and login
 * are checked for hidden characters, and only the login must keep to one alphabet.
 */
#include "core/accounts/accountrules.h"

#include <QStringView>

namespace {
// Calls each on every code point in order and stops at the first false; an empty text passes.
template <class Each>
bool everyCodePoint(const QString& text, Each each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A high surrogate without a low one after it is passed on as its own code unit.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!each(c))
            return false;
    }
    return true;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}
}

bool AccountRules::isValidText(const QString& text)
{
    return QStringView(text).isValidUtf16()
        && everyCodePoint(text, [](char32_t c) { return !QChar::isNonCharacter(c); });
}

bool AccountRules::hasNoHiddenCharacters(const QString& text)
{
    return everyCodePoint(text, [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
        }
    });
}

bool AccountRules::isUnambiguousLogin(const QString& login)
{
    if (!login.isEmpty() && (isBlank(login.front()) || isBlank(login.back())))
        return false;
    QChar::Script seen = QChar::Script_Unknown;
    return everyCodePoint(login, [&](char32_t c) {
        // Digits, punctuation and other non-letters never fix or break the alphabet, so "ivan_2"
        // passes.
        if (!QChar::isLetter(c))
            return true;
        const QChar::Script script = QChar::script(c);
        // The first letter fixes the script that every later letter must share.
        if (seen == QChar::Script_Unknown)
            seen = script;
        return script == seen;
    });
}

bool AccountRules::accepts(const QString& surname, const QString& speciality, const QString& course,
    const QString& login, const QString& password)
{
    for (const QString* text : { &surname, &speciality, &course, &login, &password }) {
        if (!isValidText(*text))
            return false;
    }
    return hasNoHiddenCharacters(surname) && hasNoHiddenCharacters(login) && isUnambiguousLogin(login);
}
