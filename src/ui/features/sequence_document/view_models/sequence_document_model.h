#pragma once

// The sequence document page: loads the document of its sequence at start, after every change to the
// library or the week plans and after writes to materials and notebook entries (the newest load wins;
// until it lands the page keeps what it shows), follows the field switches of the settings row, writes
// them, and prints the document through the print service.

#include "data/services/database/tables.h"
#include "domain/models/sequence_document.h"
#include "platform/state/provider.h"
#include "sequence_sheet_rows.h"

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

class TableChangeCounter;

class SequenceDocumentModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString sequenzId READ sequenzId WRITE setSequenzId NOTIFY sequenzIdChanged)
    // False until a load has answered with a document or with none.
    Q_PROPERTY(bool loaded READ loaded NOTIFY documentChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    // A first load that failed: its reason (the page then shows it under kLoadFailed, not the spinner).
    Q_PROPERTY(QString errorText READ errorText NOTIFY documentChanged)
    Q_PROPERTY(QString loadFailedText READ loadFailedText CONSTANT)
    Q_PROPERTY(QString header READ header NOTIFY documentChanged)
    Q_PROPERTY(QString title READ title NOTIFY documentChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY documentChanged)
    Q_PROPERTY(bool noLessons READ noLessons NOTIFY documentChanged)
    // The subject's colour; invalid without one (the page then takes the theme's colour for it).
    Q_PROPERTY(QColor subjectColor READ subjectColor NOTIFY documentChanged)
    Q_PROPERTY(SequenceSheetRows* rows READ rows CONSTANT)
    Q_PROPERTY(bool settingsLoaded READ settingsLoaded NOTIFY fieldsChanged)
    // The field menu: [{label, checked}] in menu order.
    Q_PROPERTY(QVariantList fieldSwitches READ fieldSwitches NOTIFY fieldsChanged)

public:
    static inline const QString kLoadFailed = QStringLiteral("Die Sequenz konnte nicht geladen werden.");
    static inline const QString kPrintFailed = QStringLiteral("Die Sequenz konnte nicht gedruckt werden.");

    explicit SequenceDocumentModel(QObject* parent = nullptr);
    ~SequenceDocumentModel() override;
    void classBegin() override;
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    QString sequenzId() const { return sequenzId_; }
    void setSequenzId(const QString& id);
    bool loaded() const { return loaded_; }
    bool hasDocument() const { return document_.has_value(); }
    QString errorText() const { return errorText_; }
    QString loadFailedText() const { return kLoadFailed; }
    QString header() const;
    QString title() const;
    QString countText() const;
    bool noLessons() const { return document_ && document_->lessonCount() == 0; }
    QColor subjectColor() const;
    SequenceSheetRows* rows() const { return rows_; }
    bool settingsLoaded() const { return settings_.has_value(); }
    QVariantList fieldSwitches() const;

    const std::optional<SequenceDocument>& document() const { return document_; }
    // The switches shown: the settings row's, or the defaults until it is loaded.
    DocumentFields fields() const;
    // Loads started so far (tests check a switch shows without one).
    int loads() const { return loads_; }

    // Writes the switch of the menu entry `index` (in menu order) for this device only.
    Q_INVOKABLE void setField(int index, bool on);
    // Opens the system print dialog for the document and switches of this moment.
    Q_INVOKABLE void printSequence();

signals:
    void sequenzIdChanged();
    void documentChanged();
    void fieldsChanged();

private:
    void load();
    void apply(int generation, const std::optional<SequenceDocument>& doc);
    void fail(int generation, std::exception_ptr error);
    void refreshRows();
    void showMessage(const QString& text);

    state::ProviderContainer* container_ = nullptr;
    bool complete_ = false;
    QString sequenzId_;
    bool loaded_ = false;
    std::optional<SequenceDocument> document_;
    QString errorText_;
    std::optional<EinstellungenRow> settings_;
    SequenceSheetRows* rows_;
    int generation_ = 0;  // of the newest load started
    int applied_ = 0;     // of the newest load whose answer is shown
    int loads_ = 0;
    state::Subscription changes_;
    state::Subscription settingsSub_;
    std::unique_ptr<TableChangeCounter> notesAndMaterials_;
};
