import QtQml
QtObject { enum Issue { NoIssue, InvalidPort, ReadingPassword, PasswordOutOfReach, NoPassword } }
