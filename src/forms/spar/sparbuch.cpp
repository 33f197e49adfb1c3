#include "forms/spar/sparbuch.h"

#include "forms/spar/sparbuch_layout.h"

using namespace SparbuchLayout;

TSparbuch* Sparbuch = nullptr;

TSparbuch::TSparbuch(QWidget* owner) : TForm(owner) {
    Sparbuch = this;
    setObjectName(QStringLiteral("Sparbuch"));
    setWindowTitle(QStringLiteral("Sparbuch"));
    SetDesignedGeometry(kFormPos, kFormSize, kClientSize);
    CreateControls();
}

TSparbuch::~TSparbuch() {
    if (Sparbuch == this)
        Sparbuch = nullptr;
}

void TSparbuch::CreateControls() {
    QWidget* form = Client();

    GBoxEingabe = new TGroupBox(form, QStringLiteral("GBoxEingabe"), kGBoxEingabe);
    QWidget* box = GBoxEingabe;
    LbAnfangskapital = new TLabel(box, QStringLiteral("LbAnfangskapital"), kLbAnfangskapital,
                                  QStringLiteral("Anfangskapital"));
    EdAnfangskapital = new TEdit(box, QStringLiteral("EdAnfangskapital"), kEdAnfangskapital,
                                 QStringLiteral("0,00"));
    LbDM1 = new TLabel(box, QStringLiteral("LbDM1"), kLbDM1, QStringLiteral("DM"));
    LbZinssatz =
        new TLabel(box, QStringLiteral("LbZinssatz"), kLbZinssatz, QStringLiteral("Zinssatz"));
    EdZinssatz = new TEdit(box, QStringLiteral("EdZinssatz"), kEdZinssatz, QStringLiteral("0,00"));
    LbProzent = new TLabel(box, QStringLiteral("LbProzent"), kLbProzent, QStringLiteral("%"));
    LbLaufzeit =
        new TLabel(box, QStringLiteral("LbLaufzeit"), kLbLaufzeit, QStringLiteral("Laufzeit"));
    SEdLaufzeit = new TSpinEdit(box, QStringLiteral("SEdLaufzeit"), kSEdLaufzeit, 0, 0, 500, 1);
    LbJahre = new TLabel(box, QStringLiteral("LbJahre"), kLbJahre, QStringLiteral("Jahre"));
    LbEndkaital =
        new TLabel(box, QStringLiteral("LbEndkaital"), kLbEndkaital, QStringLiteral("Endkapital"));
    EdEndkapital =
        new TEdit(box, QStringLiteral("EdEndkapital"), kEdEndkapital, QStringLiteral("0,00"));
    EdEndkapital->SetEnabled(false);
    EdEndkapital->SetHideSelection(false);
    LbDM2 = new TLabel(box, QStringLiteral("LbDM2"), kLbDM2, QStringLiteral("DM"));
    CBoxZinseszins = new TCheckBox(box, QStringLiteral("CBoxZinseszins"), kCBoxZinseszins,
                                   QStringLiteral("inkl. Zinseszins"));

    RGBerechnung = new TRadioGroup(
        form, QStringLiteral("RGBerechnung"), kRGBerechnung, QStringLiteral("Berechnung von ..."),
        {QStringLiteral("Anfangskapital"), QStringLiteral("Endkapital")}, 1);
    RGWaehrung = new TRadioGroup(form, QStringLiteral("RGWaehrung"), kRGWaehrung,
                                 QStringLiteral("Ausgabe in ..."),
                                 {QStringLiteral("DM"), QStringLiteral("Euro")}, 0);
    BtWechselkurs = new TButton(form, QStringLiteral("BtWechselkurs"), kBtWechselkurs,
                                QStringLiteral("&Wechselkurs ändern ..."));
    BBtSchliessen = new TBitBtn(form, QStringLiteral("BBtSchliessen"), kBBtSchliessen);

    // A screen reader names each field by its visible label.
    EdAnfangskapital->setAccessibleName(LbAnfangskapital->Caption());
    EdZinssatz->setAccessibleName(LbZinssatz->Caption());
    SEdLaufzeit->setAccessibleName(LbLaufzeit->Caption());
    EdEndkapital->setAccessibleName(LbEndkaital->Caption());
    LbAnfangskapital->setBuddy(EdAnfangskapital);
    LbZinssatz->setBuddy(EdZinssatz);
    LbLaufzeit->setBuddy(SEdLaufzeit);
    LbEndkaital->setBuddy(EdEndkapital);

    SetTabOrder({EdAnfangskapital, EdZinssatz, SEdLaufzeit, EdEndkapital, CBoxZinseszins,
                 BBtSchliessen, RGBerechnung->Item(0), RGBerechnung->Item(1), RGWaehrung->Item(0),
                 RGWaehrung->Item(1), BtWechselkurs});

    // Handlers are attached only after every control has its initial text, so building the
    // form runs none of them.
    const auto bind = [this](void (TSparbuch::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    EdAnfangskapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdZinssatz->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    SEdLaufzeit->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    EdEndkapital->OnChange = bind(&TSparbuch::EdAnfangskapitalChange);
    CBoxZinseszins->OnClick = bind(&TSparbuch::CBoxZinseszinsClick);
    RGBerechnung->OnClick = bind(&TSparbuch::RGBerechnungClick);
    RGWaehrung->OnClick = bind(&TSparbuch::RGWaehrungClick);
    BtWechselkurs->OnClick = bind(&TSparbuch::BtWechselkursClick);
}
