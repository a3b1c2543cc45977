// The program entry's work before the application main loop: the fonts of
// the package replace the system font, PXUtility loads the settings file,
// and the data store of the generation it remembers stops the uploads and
// preview downloads the previous process left running, and what a conversion
// killed with it left is removed in the background. The front then runs
// the application main loop with the class registered as "AppDelegate".
#pragma once

void corvaneProgramEntry();
