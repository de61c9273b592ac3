#pragma once
// What a tool window shows once Save or Cancel has ended: update mode off and
// nothing pending, its trees and the current object as stored, the details
// again and the buttons to match (nothing left to undo, the lock offered).
class TfrmMaint;

// For a tool window whose trees, current object and details are all it
// shows; one that shows more fills that in before.
void ShowAsStored(TfrmMaint& window);

// Reads an object afresh from the server for display, unless this session
// holds it: another window may be editing it, and its local copy is kept.
bool ReadAfresh(int classKey, int objKey);
