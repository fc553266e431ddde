#include "core/reader/topics.h"

namespace {
// Three groups have page 0, since a group opens no page. They hold 13 lecture topics on pages
// 1–13, 15 practical topics on pages 14–29 with none for page 17, and 7 laboratory works on pages
// 30–36.
QVector<TopicNode> build()
{
    // Titles are kept character for character, double and trailing blanks included.
    // clang-format off
    return {
        { QStringLiteral("Тезисы лекций"), 0, {
            { QStringLiteral("Тема 1  Общие вопросы Зорелан."), 1, {} },
            { QStringLiteral("Тема 2 Компьютерное образование"), 2, {} },
            { QStringLiteral("Тема 3: Типы и виды уроков"), 3, {} },
            { QStringLiteral("Тема 4 Методика оценки и контроля качества  обучения учащихся"), 4, {} },
            { QStringLiteral("Тема 5 Методика изучения устройства компьютера. Общая методика реализации задач на компьютере "), 5, {} },
            { QStringLiteral("Тема 6  Методические формы и приемы. Представление о прикладном программном обеспечении ЭВМ; виды прикладного программного обеспечения "), 6, {} },
            { QStringLiteral("Тема 7 Методика изучения основ алгоритмизации и программирования: понятие алгоритма, свойства алгоритма, способы представления алгоритмов."), 7, {} },
            { QStringLiteral("Тема 8 Методика изучения обработки числовой информации на ПК. Электронные таблицы, структура ЭТ, ввод информации, обработка информации в ЭТ (SC4, SC5, Excel)"), 8, {} },
            { QStringLiteral("Тема 9  Персональный компьютер как инструмент научного исследования в естественнонаучных и социально-гуманитарных науках"), 9, {} },
            { QStringLiteral("Тема 10  Методика преподавания темы «Базы данных», «Графические редакторы»"), 10, {} },
            { QStringLiteral("Тема 11 Методика преподавания технологий программирования"), 11, {} },
            { QStringLiteral("Тема 12 Основные принципы модульного и структурного программирования. Технологии UML"), 12, {} },
            { QStringLiteral("Тема 13 Планирование и организация внеурочной работы. Создание тестов."), 13, {} },
        } },
        { QStringLiteral("Планы практических занятий"), 0, {
            { QStringLiteral("Тема 1 Составление календарных планов"), 14, {} },
            { QStringLiteral("Тема 2 Составление обучающих презентаций по темам \"Информация\", \"Кодирование информации\", \"Системы счисления\" "), 15, {} },
            { QStringLiteral("Тема 3 Составление обучающих презентаций по темам \"История развития ВТ\",  \"Классификация ПК\""), 16, {} },
            { QStringLiteral("Тема 4 Составление презентации по технике безопасности, плана кабинета информатики."), 18, {} },
            { QStringLiteral("Тема 5  Разработка контрольных и практических работ по темам \"Устройство ПК\", \"Программное обеспечении ПК\""), 19, {} },
            { QStringLiteral("Тема 6  Разработка обучающих и контрольных презентаций для начальной школы и среднего звена с учетом психологических и физиологических особенностей по теме \"Внешние устройства ПК\" "), 20, {} },
            { QStringLiteral("Тема 7 Разработка поурочных планов по темам \"Компьютерные вирусы\" и \"Архивация\""), 21, {} },
            { QStringLiteral("Тема 8 Разработка практических заданий по теме \"Электронный процессор Excel\""), 22, {} },
            { QStringLiteral("Тема 9  Методика преподавания тем \"Программирование\", \"Основы алгоритмизации\""), 23, {} },
            { QStringLiteral("Тема 10   Методика преподавания тем \"Презентации PowerPoint\" и \"Работа в программе PageMaker\""), 24, {} },
            { QStringLiteral("Тема 11   Методика преподавания темы \"Основы объектно-ориентированного программирования."), 25, {} },
            { QStringLiteral("Тема 12  Методика преподавания темы \"Базы данных\" и \"Графические редакторы\""), 26, {} },
            { QStringLiteral("Тема  13  Методика преподавания тем \"Интернет\" и \"Web-программирование\""), 27, {} },
            { QStringLiteral("Тема  14    Использование современных педагогических технологий в преподавании информатики. Применение информационных технологий в современном учебном заведении "), 28, {} },
            { QStringLiteral("Тема  15  Планирование и организация внеурочной работы. Создание тестов "), 29, {} },
        } },
        { QStringLiteral("Методические указания к выполнению лабораторных работ"), 0, {
            { QStringLiteral("Лабораторная работа № 1."), 30, {} },
            { QStringLiteral("Лабораторная работа № 2."), 31, {} },
            { QStringLiteral("Лабораторная работа № 3."), 32, {} },
            { QStringLiteral("Лабораторная  работа № 4"), 33, {} },
            { QStringLiteral("Лабораторная  работа № 5."), 34, {} },
            { QStringLiteral("Лабораторная  работа № 6"), 35, {} },
            { QStringLiteral("Лабораторная  работа № 7"), 36, {} },
        } },
    };
    // clang-format on
}
}

const QVector<TopicNode>& Topics::tree()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together, and every caller gets a reference to that same list.
    static const QVector<TopicNode> nodes = build();
    return nodes;
}

QString PageRule::relativePath(int page)
{
    // Page 44 gives "html/44.htm" and page 45 gives "html/45.html". Zero, negative numbers and
    // numbers from 81 up give an empty string.
    if (page >= 1 && page <= 44)
        return QStringLiteral("html/%1.htm").arg(page);
    if (page >= 45 && page <= 80)
        return QStringLiteral("html/%1.html").arg(page);
    return {};
}

QString PageRule::address(const QString& programFolder, int page)
{
    const QString relative = relativePath(page);
    // This is plain concatenation, so programFolder must end in '/': "/opt/u/" and page 3 give
    // "/opt/u/html/3.htm". An unknown page gives an empty address, not the bare folder.
    return relative.isEmpty() ? QString() : programFolder + relative;
}

QString PageRule::manualAddress(const QString& programFolder)
{
    // The folder is absolute and starts with '/', which separates the host from the path.
    return QStringLiteral("file://localhost") + programFolder + QStringLiteral("html/index.htm");
}

QUrl PageRule::toUrl(const QString& address)
{
    static const QString scheme = QStringLiteral("file://");
    if (!address.startsWith(scheme, Qt::CaseInsensitive))
        return QUrl::fromLocalFile(address);
    const QString rest = address.mid(scheme.size());
    const int slash = rest.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? rest : rest.left(slash);
    QUrl url = QUrl::fromLocalFile(slash < 0 ? QStringLiteral("/") : rest.mid(slash));
    // "localhost" names this machine; the viewer takes such an address as a plain local file.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        url.setHost(host);
    return url;
}
