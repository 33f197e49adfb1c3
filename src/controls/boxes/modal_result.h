#pragma once

// The results of a modal display: a form's ModalResult and the result of a modal box. mrNone keeps
// a modal form open; every other value ends its display.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;
constexpr int mrRetry = 4;
