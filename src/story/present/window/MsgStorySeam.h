#pragma once

// Installs the message windows and the typewriter as the interpreter's window seam (keeping
// the other seams as they are).
void MsgInstallStorySeam();
