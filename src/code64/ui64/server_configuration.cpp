// Server-to-client configuration transfer. Nothing is transferred yet: every
// operation reports that nothing came over.
#include "ui64/server_configuration.h"

int ConnectServerConfiguration(SettingsContext*) { return 0; }
int ClearServerSavedInformation(SettingsContext*) { return 0; }
int PullServerDevmode(SettingsContext*, DEVMODEW*, BYTE*) { return 0; }
int PullServerSettings(SettingsContext*) { return 0; }
