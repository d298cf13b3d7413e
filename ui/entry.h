#pragma once

#include "platform/application.h"

// Start-up and run: any failure that reaches here is shown in one error box, and the
// program still ends with 0. A failure outside the Exception family shows an empty message.
template <class Form> int RunApplication(Form*& form) {
    try {
        Application->Initialize();
        Application->CreateForm(form);
        Application->Run();
    } catch (Exception& failure) {
        Application->ShowException(&failure);
    } catch (...) {
        try {
            throw Exception("");
        } catch (Exception& failure) {
            Application->ShowException(&failure);
        }
    }
    return 0;
}
