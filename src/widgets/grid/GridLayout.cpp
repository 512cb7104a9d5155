// Layout values of a grid section: "Count", i, i_Title, i_Data, i_Sort.
#include "widgets/grid/GridLayout.h"
#include "platform/Registry.h"
#include "widgets/grid/ExtDBGrid.h"

namespace widgets::gridlayout {

QString Quote(const QString &text) { return text.contains(',') ? '"' + text + '"' : text; }

QString ReadField(QString &value)
{
    QString field;
    if (value.startsWith('"')) {
        const int close = value.indexOf('"', 1);
        int comma = close < 0 ? -1 : value.indexOf(',', close);
        if (comma < 0) {
            field = value.mid(1);
            value.clear();
        } else {
            field = value.mid(1, comma - 1);
            value.remove(0, comma + 1);
        }
    } else {
        const int comma = value.indexOf(',');
        if (comma < 0) {
            field = value;
            value.clear();
        } else {
            field = value.left(comma);
            value.remove(0, comma + 1);
        }
    }
    if (field.endsWith('"')) field.chop(1);
    return field;
}

static int alignCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

static Qt::Alignment alignOf(int code)
{
    return code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

static QString fontText(const QFont &f, TColor fontColour, TColor colour, Qt::Alignment a)
{
    const int style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
    return QString("%1,%2,%3,%4,%5,%6,%7")
        .arg(f.family())
        .arg(1)
        .arg(qint32(fontColour))
        .arg(f.pointSize() > 0 ? f.pointSize() : 8)
        .arg(style)
        .arg(qint32(colour))
        .arg(alignCode(a));
}

// Applies the parts of a font text; a part that is not a number keeps the
// current value; reading stops at the first missing comma.
static void readFontText(const QString &text, QFont &font, TColor &fontColour, TColor &colour, Qt::Alignment &a)
{
    const QStringList parts = text.split(',');
    auto number = [](const QString &s, bool &ok) { return s.trimmed().toLongLong(&ok); };
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = i < 6 ? parts[i].trimmed() : parts.mid(6).join(',').trimmed();
        if (part.isEmpty()) {
            if (i >= 6) break;
            continue;
        }
        bool ok = false;
        const qint64 v = number(part, ok);
        switch (i) {
        case 0: font.setFamily(part); break;
        case 1: break; // character set
        case 2:
            if (ok) fontColour = TColor(quint32(qint32(v)));
            break;
        case 3:
            if (ok && v > 0) font.setPointSize(int(v));
            break;
        case 4:
            if (ok) {
                font.setBold(v & 1);
                font.setItalic(v & 2);
                font.setUnderline(v & 4);
                font.setStrikeOut(v & 8);
            }
            break;
        case 5:
            if (ok) colour = TColor(quint32(qint32(v)));
            break;
        default:
            if (ok) a = alignOf(int(v));
            break;
        }
        if (i >= 6) break;
    }
}

void Save(TDBGridBase &grid, const QString &key, const QString &section)
{
    using platform::Registry;
    const QString path = key + "\\" + section;
    const bool extended = dynamic_cast<TExtDBGrid *>(&grid) != nullptr;
    Registry::write(path, "Count", QString::number(grid.ColumnCount()));
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        TColumn *c = grid.Column(i);
        const QString n = QString::number(i);
        Registry::write(path, n,
                        QString("%1,%2,%3,%4")
                            .arg(c->FieldName)
                            .arg(c->Visible ? c->Width : -1)
                            .arg(Quote(c->TitleCaption), c->ReadOnly ? "R" : ""));
        Registry::write(path, n + "_Title",
                        fontText(c->hasOwnTitleFont ? c->TitleFont : grid.TitleFont(), c->TitleFontColor, c->TitleColor,
                                 c->TitleAlignment));
        Registry::write(path, n + "_Data",
                        fontText(c->hasOwnFont ? c->Font : grid.font(), c->FontColor, c->Color, c->Alignment));
        auto *ec = dynamic_cast<TExtDBColumn *>(c);
        if (extended && ec) {
            Registry::write(path, n + "_Sort",
                            QString("%1,%2,%3,%4,%5,%6,%7")
                                .arg(int(ec->SortType()))
                                .arg(Quote(ec->SortCaption()))
                                .arg(ec->BandIndex)
                                .arg(int(ec->InplaceEditor))
                                .arg(Quote(ec->FooterValue().isValid() ? ec->FooterValue().toString() : QString()))
                                .arg(int(ec->FooterType()))
                                .arg(ec->Tag));
        }
    }
}

void Load(TDBGridBase &grid, const QString &key, const QString &section)
{
    using platform::Registry;
    const QString path = key + "\\" + section;
    auto *ext = dynamic_cast<TExtDBGrid *>(&grid);
    const bool guard = ext ? ext->layoutGuard() : false;
    if (ext) ext->setLayoutGuard(true);
    struct Restore {
        TExtDBGrid *g;
        bool v;
        ~Restore()
        {
            if (g) g->setLayoutGuard(v);
        }
    } restore{ext, false};
    Q_UNUSED(guard);
    bool ok = false;
    const int count = Registry::read(path, "Count").trimmed().toInt(&ok);
    if (!ok || count <= 0) return;
    grid.ClearColumns();
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        QString value = Registry::read(path, n);
        if (value.isEmpty()) continue;
        const QString field = ReadField(value);
        bool wok = false;
        int width = ReadField(value).trimmed().toInt(&wok);
        if (!wok) width = 64;
        const QString caption = ReadField(value);
        const QString ro = ReadField(value);
        TColumn *c = grid.AddColumn(field, caption, width >= 0 ? width : 64);
        c->TitleCaption = caption;
        if (width < 0) c->Visible = false;
        c->ReadOnly = ro.contains('R');
        const QString title = Registry::read(path, n + "_Title");
        if (!title.isEmpty()) {
            QFont f = c->hasOwnTitleFont ? c->TitleFont : grid.TitleFont();
            readFontText(title, f, c->TitleFontColor, c->TitleColor, c->TitleAlignment);
            c->TitleFont = f;
            c->hasOwnTitleFont = true;
        }
        const QString data = Registry::read(path, n + "_Data");
        if (!data.isEmpty()) {
            QFont f = c->hasOwnFont ? c->Font : grid.font();
            readFontText(data, f, c->FontColor, c->Color, c->Alignment);
            c->Font = f;
            c->hasOwnFont = true;
        }
        auto *ec = dynamic_cast<TExtDBColumn *>(c);
        const QString sort = Registry::read(path, n + "_Sort");
        if (ec && !sort.isEmpty()) {
            QString v = sort;
            auto num = [&](int def) {
                bool k = false;
                int x = ReadField(v).trimmed().toInt(&k);
                return k ? x : def;
            };
            ec->setSortType(TExtSortType(qBound(0, num(0), 2)));
            ec->setSortCaption(ReadField(v));
            ec->BandIndex = num(0);
            ec->InplaceEditor = TExtInplaceEditor(qBound(0, num(0), 5));
            ec->setFooterValue(QVariant(ReadField(v)));
            ec->setFooterType(TExtFooterType(qBound(0, num(0), 5)));
            ec->Tag = num(0);
        }
    }
}

} // namespace widgets::gridlayout
