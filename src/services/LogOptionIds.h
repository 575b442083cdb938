#ifndef VMX_SERVICES_LOGOPTIONIDS_H
#define VMX_SERVICES_LOGOPTIONIDS_H

//! Ids of the logging options. Each is also the key its value is stored
//! under in the settings file (a spelling here is a stored format: never
//! change one). Declared here, below the option catalogues, as the settings
//! store knows them as keys of its own and start-up reads them before any
//! catalogue exists.
namespace LogOptionIds
{
  inline constexpr char IsVerboseOutput[] = "isVerboseOutput";
  inline constexpr char ToWriteLogFile[] = "toWriteLogFile";
}

#endif
