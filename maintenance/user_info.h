// The user info and fax settings form VIEWUSERINFO (declared with the other
// procedures in app/procedures.h) and the state it keeps for the whole run.
#pragma once

// Where the form was first shown in this run: every later opening goes there.
struct KeptWindowPosition {
  int x = 0;
  int y = 0;
  bool set = false;
};
extern KeptWindowPosition UserInfoWindowPosition;
