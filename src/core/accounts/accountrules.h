#pragma once

#include <QString>

// What a new account may hold: texts that show to the teacher as what they are. Anything else is
// stored exactly as typed.
namespace AccountRules {
// No lone surrogates and no noncharacters.
bool isValidText(const QString& text);
// No control or format characters and no line or paragraph breaks: right-to-left overrides,
// zero-width characters and line breaks make one name look like another.
bool hasNoHiddenCharacters(const QString& text);
// The letters of a login are of one alphabet ("dеmo" with a Cyrillic е beside "demo" is refused), and
// it has no blanks at its ends.
bool isUnambiguousLogin(const QString& login);
bool accepts(const QString& surname, const QString& speciality, const QString& course, const QString& login,
    const QString& password);
}
