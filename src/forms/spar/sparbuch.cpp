/*
 * Builds the savings form: its window, its controls and the links from their events to the
 * handlers. The constructor publishes the form through the global Sparbuch, sets name, title and
 * geometry, and then calls CreateControls. There the controls get their starting texts and states
 * first, then labels and tab order are tied to them, and the handlers come last. The destructor
 * withdraws the global pointer.
 */
#include "forms/spar/sparbuch.h"

TSparbuch* Sparbuch = nullptr;

namespace {
// The designed window: its frame corner, and the client area that a classic frame (4 pixels each
// side, 19-pixel caption) leaves inside the designed outer size of 514 x 303.
constexpr QPoint kFormPos(450, 109);
constexpr QSize kClientSize(506, 276);
} // namespace

TSparbuch::TSparbuch(QWidget* owner) : TForm(owner) {
    // Published before the controls exist: until CreateControls has assigned them, the control
    // members hold no usable pointers, so code that comes through Sparbuch must not touch them
    // yet.
    Sparbuch = this;
    setObjectName(QStringLiteral("Sparbuch"));
    setWindowTitle(QStringLiteral("Sparbuch"));
    SetDesignedGeometry(kFormPos, kClientSize);
    CreateControls();
}

TSparbuch::~TSparbuch() {
    // A second form would have taken over the pointer in its constructor; destroying the older one
    // must then leave it alone.
    if (Sparbuch == this)
        Sparbuch = nullptr;
}

void TSparbuch::CreateControls() {
    QWidget* form = Client();

    GBoxEingabe = new TGroupBox(form, QStringLiteral("GBoxEingabe"), QRect(16, 16, 297, 241));
    // Controls made in box are placed relative to the group: EdAnfangskapital at (96, 24) in a
    // group at (16, 16) stands at (112, 40) in the client area.
    QWidget* box = GBoxEingabe;
    LbAnfangskapital = new TLabel(box, QStringLiteral("LbAnfangskapital"), QPoint(16, 24),
                                  QStringLiteral("Anfangskapital"));
    EdAnfangskapital = new TEdit(box, QStringLiteral("EdAnfangskapital"), QRect(96, 24, 145, 21),
                                 QStringLiteral("0,00"));
    LbDM1 = new TLabel(box, QStringLiteral("LbDM1"), QPoint(248, 24), QStringLiteral("DM"));
    LbZinssatz =
        new TLabel(box, QStringLiteral("LbZinssatz"), QPoint(16, 64), QStringLiteral("Zinssatz"));
    EdZinssatz = new TEdit(box, QStringLiteral("EdZinssatz"), QRect(96, 64, 145, 21),
                           QStringLiteral("0,00"));
    LbProzent = new TLabel(box, QStringLiteral("LbProzent"), QPoint(248, 64), QStringLiteral("%"));
    LbLaufzeit =
        new TLabel(box, QStringLiteral("LbLaufzeit"), QPoint(16, 104), QStringLiteral("Laufzeit"));
    SEdLaufzeit =
        new TSpinEdit(box, QStringLiteral("SEdLaufzeit"), QRect(96, 104, 89, 22), 0, 0, 500, 1);
    LbJahre = new TLabel(box, QStringLiteral("LbJahre"), QPoint(248, 104), QStringLiteral("Jahre"));
    LbEndkaital = new TLabel(box, QStringLiteral("LbEndkaital"), QPoint(16, 144),
                             QStringLiteral("Endkapital"));
    EdEndkapital = new TEdit(box, QStringLiteral("EdEndkapital"), QRect(96, 144, 145, 21),
                             QStringLiteral("0,00"));
    // The form starts out computing the end capital, so this field is locked; that must agree with
    // index 1, Endkapital, preset in RGBerechnung.
    EdEndkapital->SetEnabled(false);
    EdEndkapital->SetHideSelection(false);
    LbDM2 = new TLabel(box, QStringLiteral("LbDM2"), QPoint(248, 144), QStringLiteral("DM"));
    CBoxZinseszins = new TCheckBox(box, QStringLiteral("CBoxZinseszins"), QRect(16, 200, 121, 22),
                                   QStringLiteral("inkl. Zinseszins"));

    RGBerechnung =
        new TRadioGroup(form, QStringLiteral("RGBerechnung"), QRect(336, 16, 153, 65),
                        QStringLiteral("Berechnung von ..."),
                        {QStringLiteral("Anfangskapital"), QStringLiteral("Endkapital")}, 1);
    // Index 0, DM, matches the captions that LbDM1 and LbDM2 start with.
    RGWaehrung = new TRadioGroup(form, QStringLiteral("RGWaehrung"), QRect(336, 96, 153, 65),
                                 QStringLiteral("Ausgabe in ..."),
                                 {QStringLiteral("DM"), QStringLiteral("Euro")}, 0);
    BtWechselkurs = new TButton(form, QStringLiteral("BtWechselkurs"), QRect(352, 176, 121, 33),
                                QStringLiteral("&Wechselkurs ändern ..."));
    BBtSchliessen = new TBitBtn(form, QStringLiteral("BBtSchliessen"), QRect(352, 224, 121, 33));

    // A screen reader names each field by its visible label.
    EdAnfangskapital->setAccessibleName(LbAnfangskapital->Caption());
    EdZinssatz->setAccessibleName(LbZinssatz->Caption());
    SEdLaufzeit->setAccessibleName(LbLaufzeit->Caption());
    EdEndkapital->setAccessibleName(LbEndkaital->Caption());
    LbAnfangskapital->setBuddy(EdAnfangskapital);
    LbZinssatz->setBuddy(EdZinssatz);
    LbLaufzeit->setBuddy(SEdLaufzeit);
    LbEndkaital->setBuddy(EdEndkapital);

    // Both capital fields are listed although one is disabled, so the order still fits after the
    // direction is switched.
    SetTabOrder({EdAnfangskapital, EdZinssatz, SEdLaufzeit, EdEndkapital, CBoxZinseszins,
                 BBtSchliessen, RGBerechnung->Item(0), RGBerechnung->Item(1), RGWaehrung->Item(0),
                 RGWaehrung->Item(1), BtWechselkurs});

    // Handlers are attached only after every control has its initial text, so building the
    // form runs none of them.
    const auto bind = [this](void (TSparbuch::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    // Both capital fields are bound, so switching the direction needs no rebinding.
    EdAnfangskapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdZinssatz->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    SEdLaufzeit->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdEndkapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    CBoxZinseszins->OnClick = bind(&TSparbuch::CBoxZinseszinsClick);
    RGBerechnung->OnClick = bind(&TSparbuch::RGBerechnungClick);
    RGWaehrung->OnClick = bind(&TSparbuch::RGWaehrungClick);
    BtWechselkurs->OnClick = bind(&TSparbuch::BtWechselkursClick);
}
