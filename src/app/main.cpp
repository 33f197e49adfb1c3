#include <vector>

#include "app/application.h"
#include "forms/spar/sparbuch.h"
#include "forms/wechsel/wechselkurs.h"

int main(int argc, char* argv[]) {
    // The forms in order of creation: the savings form first, which makes it the main window,
    // then the rate dialog, which stays hidden until it is opened.
    const std::vector<FormFactory> forms = {
        [] { return static_cast<QWidget*>(new TSparbuch); },
        [] { return static_cast<QWidget*>(new TWechselkurs(Sparbuch)); },
    };
    return RunApplication(argc, argv, forms);
}
