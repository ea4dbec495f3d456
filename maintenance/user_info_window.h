// The user info and fax settings form "VIEWUSERINFO$FORMWINDOW": a sheet with
// the tabs "User Info" and "Fax Settings", OK and Cancel below it, every field
// control bound to a field of the CONTROL record it is given.
#pragma once
#include "data/data.h"
#include "runtime/window.h"

rt::WindowDef UserInfoWindowDefinition(ControlRecord& con);
