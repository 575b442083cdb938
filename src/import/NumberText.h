#ifndef VMX_IMPORT_NUMBERTEXT_H
#define VMX_IMPORT_NUMBERTEXT_H

//! Numbers in the text of model files, read as strtod() reads them in the
//! "C" locale: leading blanks, an optional sign, decimal digits with an
//! optional point and exponent, and also hexadecimal numbers, "inf",
//! "infinity" and "nan". The result is correctly rounded (the same bits as
//! strtod) whatever the locale of the thread.
//!
//! Plain decimal numbers, nearly all of a model's numbers, take a fast path
//! (std::from_chars); the rest goes through OCCT's Strtod.
namespace NumberText
{
  //! Reads a number from NUL-terminated text. theEnd (when given) receives
  //! the first character not read, theText itself when no number starts
  //! there (then 0 is returned).
  double Read(const char* theText, const char** theEnd);

  //! Same for text that may go on past the number but not past theLast:
  //! nothing at or after theLast is read. Returns the first character not
  //! read, theFirst itself when no number starts there (theValue is then 0).
  const char* Read(const char* theFirst, const char* theLast, double& theValue);
}

#endif
