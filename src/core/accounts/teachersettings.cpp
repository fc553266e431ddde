/*
 * Reads and writes the teacher's sign-in pair in an INI file through QSettings. check reads the
 * file afresh at each call and will not use a file whose owner fails the trust test. It compares
 * the typed login exactly, and the password either through the hash library or as plain text;
 * write always stores a hash.
 */
#include "core/accounts/teachersettings.h"

#include "core/accounts/passwordhash.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {
QString readText(const QString& file, const char* key)
{
    QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromLatin1(key));
    // A missing key reads as an empty text.
    if (!value.isValid())
        return {};
    // A hash holds commas; written by hand without quotes, INI reads it back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
}

QString TeacherSettings::filePath()
{
    return ProgramFolder::path() + QString::fromLatin1(kFileName);
}

QString TeacherSettings::login(const QString& file)
{
    return readText(file, kLoginKey);
}

bool TeacherSettings::isTrusted(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    const uint owner = info.ownerId();
    // Owner id 0 is the administrator; otherwise the file's owner must also own its folder.
    return owner == 0 || owner == QFileInfo(info.absolutePath()).ownerId();
}

QString TeacherSettings::passwordSetting(const QString& file)
{
    return readText(file, kPasswordKey);
}

TeacherSettings::Check TeacherSettings::check(
    const QString& file, const QString& typedLogin, const QString& typedPassword)
{
    if (!isTrusted(file))
        return Check::NotSet;
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return Check::NotSet;
    const QString storedLogin = login(file);
    const QString stored = passwordSetting(file);
    if (storedLogin.isEmpty() || stored.isEmpty())
        return Check::NotSet;
    if (PasswordHash::looksLikeHash(stored)) {
        // A hash the library cannot read counts as no setting, not as a wrong password.
        if (!PasswordHash::isWellFormed(stored))
            return Check::NotSet;
        return typedLogin == storedLogin && PasswordHash::verify(stored, typedPassword) ? Check::Accepted
                                                                                        : Check::Refused;
    }
    // A plain-text setting stays plain here; only write replaces it with a hash.
    return typedLogin == storedLogin && typedPassword == stored ? Check::Accepted : Check::Refused;
}

void TeacherSettings::write(const QString& file, const QString& newLogin, const QString& password)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kLoginKey), newLogin);
    settings.setValue(QString::fromLatin1(kPasswordKey), PasswordHash::make(password));
    // sync writes the file now, so status reflects the write.
    settings.sync();
    // A file that could not be written must not pass for a changed password.
    if (settings.status() != QSettings::NoError)
        throw DataError(QStringLiteral("Не удалось записать файл настроек «%1»").arg(file));
}
