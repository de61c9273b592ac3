#pragma once
// Whether a form's exit and enter handlers are running for a change of focus:
// a box one of them shows moves the focus again meanwhile, and whoever
// watches the focus too waits for the handlers to end.

namespace vcl {

bool FocusChangeDispatching();

}  // namespace vcl
