#pragma once

// The week print dialog's state: the chosen style, orientation, card fields and theme, the last finished
// document and the preview pages of the current build. Every change starts a new build at once; only
// the latest build may store its document, add preview pages or report a failure.

#include "data/services/report/pdf_page_format.h"
#include "domain/models/week_report.h"
#include "domain/week_card_fields.h"
#include "ui/core/printing/print_service.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQuickPaintedItem>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class WeekPrintDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showWeekPrintDialog")
    Q_PROPERTY(int style READ styleIndex WRITE chooseStyle NOTIFY choicesChanged)
    Q_PROPERTY(bool landscape READ landscape WRITE chooseLandscape NOTIFY choicesChanged)
    Q_PROPERTY(QString themeKey READ themeKey WRITE chooseTheme NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList fields READ fields NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY choicesChanged)
    Q_PROPERTY(bool hintIsInfo READ hintIsInfo NOTIFY choicesChanged)
    Q_PROPERTY(bool themesLocked READ themesLocked NOTIFY choicesChanged)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY previewChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY previewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY previewChanged)
    Q_PROPERTY(bool canRaster READ canRaster NOTIFY previewChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY previewChanged)
    Q_PROPERTY(QString message READ message NOTIFY previewChanged)
    Q_PROPERTY(double pageAspect READ pageAspect NOTIFY choicesChanged)

public:
    enum Style { Clean = 0, Styled = 1, LikeScreen = 2 };
    Q_ENUM(Style)

    WeekPrintDialogModel(QString jobName, WeekReport report, std::shared_ptr<PrintService> service,
                         QObject* parent = nullptr);
    ~WeekPrintDialogModel() override;

    // Asks the service what it can and starts the first build.
    void prepare();

    int styleIndex() const;
    bool landscape() const { return landscape_; }
    QString themeKey() const { return theme_->key; }
    QVariantList fields() const;
    static QVariantList themes();
    QString hint() const;
    bool hintIsInfo() const;
    bool themesLocked() const { return style_ == WeekPrintStyle::clean; }
    bool canPrint() const { return bytes_.has_value(); }
    int pageCount() const { return int(pages_.size()); }
    bool failed() const { return failed_; }
    bool canRaster() const { return canRaster_; }
    bool waiting() const { return !failed_ && canRaster_ && pages_.isEmpty(); }
    QString message() const;
    double pageAspect() const;
    int generation() const { return generation_; }
    QImage page(int index) const { return index >= 0 && index < pages_.size() ? pages_.at(index) : QImage(); }
    PdfPageFormat format() const;
    QByteArray bytes() const { return bytes_.value_or(QByteArray()); }
    WeekReport printed() const;
    WeekCardFields cardFields() const { return fields_; }

    void chooseStyle(int style);
    void chooseLandscape(bool landscape);
    void chooseTheme(const QString& key);
    Q_INVOKABLE void toggleField(int index);
    // "Drucken": closes the dialog and opens the system print dialog with what was chosen now.
    Q_INVOKABLE void print();
    // "Abbrechen" and the close button.
    Q_INVOKABLE void close();
    bool isClosed() const { return closed_; }

    // Where a failed print says so; may stay null.
    void setMessenger(SnackBarController* messenger) { messenger_ = messenger; }

signals:
    void choicesChanged();
    void previewChanged();
    void closeRequested();

private:
    void change(const std::function<void()>& update);
    void build();
    void startRaster(int generation);

    QString jobName_;
    WeekReport report_;
    std::shared_ptr<PrintService> service_;
    QPointer<SnackBarController> messenger_;

    WeekPrintStyle style_ = WeekPrintStyle::styled;
    bool landscape_ = true;
    WeekCardFields fields_;
    const PlannerTheme* theme_;
    std::optional<QByteArray> bytes_;
    int bytesGeneration_ = 0;  // the build the bytes came from
    PdfPageFormat bytesFormat_;
    QList<QImage> pages_;
    bool failed_ = false;
    bool canRaster_ = true;
    int generation_ = 0;
    bool closed_ = false;
    std::unique_ptr<PageImageStream> stream_;
};

// One preview page of the dialog, drawn scaled to fit with its aspect kept.
class WeekPrintPreviewPage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WeekPrintDialogModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)

public:
    explicit WeekPrintPreviewPage(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    WeekPrintDialogModel* model() const { return model_; }
    void setModel(WeekPrintDialogModel* model);
    int index() const { return index_; }
    void setIndex(int index);

signals:
    void modelChanged();
    void indexChanged();

private:
    QPointer<WeekPrintDialogModel> model_;
    int index_ = 0;
};

// Shows the dialog of a model over the window of `anchor`; the model goes with the dialog. Null (and the
// model deleted) when the dialog cannot be shown.
QObject* openWeekPrintDialog(QQuickItem* anchor, WeekPrintDialogModel* model);

// Opens the week print dialog over the window of `anchor` (any item of the week page) and finishes when
// the dialog closes. A failed print shows one line on `messenger`.
QFuture<void> showWeekPrintDialog(QQuickItem* anchor, const QString& jobName, const WeekReport& report,
                                  SnackBarController* messenger = nullptr,
                                  std::shared_ptr<PrintService> service = systemPrintService());
