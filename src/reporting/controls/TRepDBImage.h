// TRepDBImage: a picture read from a blob (memo) field of the current record
// of its dataset, drawn on the printer canvas at its place in the band and
// handed to an export filter.
#pragma once
#include "platform/db/dataset/TDataSet.h"
#include "reporting/controls/TRepPrintable.h"
#include <QByteArray>
#include <QImage>
#include <QPointer>

namespace rep {

class TRepDBImage : public TRepPrintable {
public:
    TRepDBImage();

    QPointer<db::TDataSet> DataSet; // not owned; cleared when it is destroyed
    void SetDataSet(db::TDataSet *ds) { DataSet = ds; }
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString &f) { m_dataField = f; }
    bool Center = true;
    bool Stretch = false;

    // The field's picture: its bytes and the decoded image (null when the
    // field is empty or holds no picture we read).
    struct FieldPicture {
        QByteArray bytes;
        QImage image;
        bool jpeg = false;
    };
    // Whether a run found the field, and whether it is a blob field.
    bool HasField() const { return m_fieldIndex >= 0; }
    bool BlobField() const { return m_blob; }
    // The picture of the current record (empty without a blob field).
    FieldPicture ReadFieldPicture() const;
    static FieldPicture DecodePicture(const QByteArray &bytes);

    void PreparePrint(TRepPrinter *printer) override;
    void PrintAt(long double x, long double y) override;
    void UnpreparePrint() override;
    // Pixels: the control's height, or the picture's for a blob field.
    long double NeededHeight() const override;

private:
    QString m_dataField;
    int m_fieldIndex = -1;
    bool m_blob = false;
};

} // namespace rep
