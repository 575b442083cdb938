#ifndef VMX_IMPORT_MODELREADERS_H
#define VMX_IMPORT_MODELREADERS_H

//! The readers the program chooses at start that the factory does not make
//! by itself. The viewer's start-up, the benchmarks, the fuzz harnesses and
//! the tests that read real files call it, so that each reads a file as the
//! program does.
namespace ModelReaders
{
  //! JT files are read through a replaceable source (tests hand the JT reader
  //! fakes): sets our own JT model reader as that source. Call before the
  //! first read; a later call replaces the source with a fresh reader.
  void Register();
}

#endif
