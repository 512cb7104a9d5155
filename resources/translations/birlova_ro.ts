<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's own messages in Romanian: each source is the English text the code passes to QCoreApplication::translate (or QT_TRANSLATE_NOOP) in its context. lrelease compiles this file at build time and the program loads it at start-up. -->
<TS version="2.1" language="ro_RO">
<context>
    <name>core</name>
    <message>
        <source>The user file %1 is damaged: it has %2 bytes, not one or more whole records of %3 bytes. Only the users of its whole records can log in; have the file restored from a backup.</source>
        <translation>Fisierul utilizatorilor %1 este deteriorat: are %2 octeti, nu una sau mai multe inregistrari intregi de cate %3 octeti. Pot intra doar utilizatorii din inregistrarile intregi; cereti refacerea fisierului dintr-o salvare.</translation>
    </message>
    <message>
        <source>The user file %1 is not a file but %2: nobody can log in and no user can be added. Have it removed and the user file restored from a backup.</source>
        <translation>Fisierul utilizatorilor %1 nu este un fisier, ci %2: nu poate intra nimeni si nu se pot adauga utilizatori. Cereti stergerea lui si refacerea fisierului utilizatorilor dintr-o salvare.</translation>
    </message>
    <message>
        <source>a link</source>
        <translation>o legatura</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>un folder</translation>
    </message>
    <message>
        <source>a pipe</source>
        <translation>un canal</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un dispozitiv</translation>
    </message>
    <message>
        <source>'%1' is not a valid integer value (%2/%3 in %4)</source>
        <translation>'%1' nu este un numar intreg (%2/%3 in %4)</translation>
    </message>
    <message>
        <source>the counter %1/%2 in %3 is at %4 and cannot advance</source>
        <translation>contorul %1/%2 din %3 a ajuns la %4 si nu mai poate creste</translation>
    </message>
    <message>
        <source>I/O error: %1 (%2)</source>
        <translation>Eroare la citirea sau scrierea pe disc: %1 (%2)</translation>
    </message>
    <message>
        <source>cannot open the user file</source>
        <translation>nu pot deschide fisierul utilizatorilor</translation>
    </message>
    <message>
        <source>no such user record</source>
        <translation>utilizatorul nu exista in fisier</translation>
    </message>
</context>
<context>
    <name>db</name>
    <message>
        <source>Cannot remove the commit record %1: %2</source>
        <translation>Nu se poate sterge inregistrarea de confirmare %1: %2</translation>
    </message>
    <message>
        <source>Cannot write the commit record %1: %2</source>
        <translation>Nu se poate scrie inregistrarea de confirmare %1: %2</translation>
    </message>
    <message>
        <source>Table %1 cannot be opened: %2 beside it names &quot;%3&quot;, which is not a file of its folder; nothing was changed. Have %2 removed from the data folder, then try again.</source>
        <translation>Tabela %1 nu poate fi deschisa: %2 de langa ea numeste &quot;%3&quot;, care nu este un fisier din folderul ei; nu s-a schimbat nimic. Cereti stergerea lui %2 din folderul de date, apoi incercati din nou.</translation>
    </message>
    <message>
        <source>Table %1 cannot be opened: its rollback journal %2 is damaged (%3); the table and the journal are left as they are.</source>
        <translation>Tabela %1 nu poate fi deschisa: jurnalul ei de revenire %2 este deteriorat (%3); tabela si jurnalul sunt lasate asa cum sunt.</translation>
    </message>
    <message>
        <source>Table %1 cannot be used: %2 beside it is not a file the program made (a link, a pipe, a folder or a file linked elsewhere). Have it removed from the data folder, then try again.</source>
        <translation>Tabela %1 nu poate fi folosita: %2 de langa ea nu este un fisier facut de program (o legatura, un canal, un folder sau un fisier legat si din alta parte). Cereti stergerea lui din folderul de date, apoi incercati din nou.</translation>
    </message>
    <message>
        <source>Table %1 cannot be used: the file %2 beside it cannot be read or written (%3).</source>
        <translation>Tabela %1 nu poate fi folosita: fisierul %2 de langa ea nu poate fi citit sau scris (%3).</translation>
    </message>
    <message>
        <source>Table %1 is in use (an unfinished transaction of another workstation is being undone).</source>
        <translation>Tabela %1 este folosita (o tranzactie neterminata a altui calculator este anulata chiar acum).</translation>
    </message>
    <message>
        <source>Table %1 is in use (locked by another user).</source>
        <translation>Tabela %1 este folosita (blocata de alt utilizator).</translation>
    </message>
    <message>
        <source>The data folder could not be written a moment ago (%1) and the tables are not repaired yet (%2). Check that the data folder can be written and try again; if this goes on, close the program and open it again.</source>
        <translation>Folderul de date nu a putut fi scris adineauri (%1), iar tabelele nu sunt inca reparate (%2). Verificati ca folderul de date poate fi scris si incercati din nou; daca problema continua, inchideti programul si deschideti-l din nou.</translation>
    </message>
    <message>
        <source>cannot rewrite table %1: %2 is in the way (%3)</source>
        <translation>tabela %1 nu poate fi rescrisa: %2 sta in cale (%3)</translation>
    </message>
    <message>
        <source>cannot write %1: %2 is in the way and cannot be removed (%3)</source>
        <translation>nu pot scrie fisierul %1: %2 sta in cale si nu poate fi sters (%3)</translation>
    </message>
    <message>
        <source>table %1 is damaged: the file is shorter than its records</source>
        <translation>tabela %1 este deteriorata: fisierul este mai scurt decat inregistrarile sale</translation>
    </message>
    <message>
        <source>the settings file %1 is a link to %2, which cannot be reached: %3</source>
        <translation>fisierul de setari %1 este o legatura catre %2, care nu poate fi gasit: %3</translation>
    </message>
    <message>
        <source>the settings file %1 is not a plain file (a folder or a pipe?)</source>
        <translation>fisierul de setari %1 nu este un fisier obisnuit (un folder sau un canal?)</translation>
    </message>
    <message>
        <source>%1 is not open</source>
        <translation>%1 nu este deschisa</translation>
    </message>
    <message>
        <source>%1: field %2 not found</source>
        <translation>%1: coloana %2 nu exista</translation>
    </message>
    <message>
        <source>%1: no field number %2</source>
        <translation>%1: nu exista coloana cu numarul %2</translation>
    </message>
    <message>
        <source>%1 is not in edit or insert mode</source>
        <translation>%1 nu este in modificare sau adaugare</translation>
    </message>
    <message>
        <source>%1 cannot be changed</source>
        <translation>%1 nu poate fi modificata</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>&quot;%1&quot; neasteptat</translation>
    </message>
    <message>
        <source>filter &quot;%1&quot; at position %2: %3</source>
        <translation>filtrul &quot;%1&quot; la pozitia %2: %3</translation>
    </message>
    <message>
        <source>text not closed</source>
        <translation>text neinchis</translation>
    </message>
    <message>
        <source>unknown operator</source>
        <translation>operator necunoscut</translation>
    </message>
    <message>
        <source>&quot;)&quot; expected</source>
        <translation>se astepta &quot;)&quot;</translation>
    </message>
    <message>
        <source>column name expected</source>
        <translation>se astepta un nume de coloana</translation>
    </message>
    <message>
        <source>unknown column %1</source>
        <translation>coloana %1 nu exista</translation>
    </message>
    <message>
        <source>NULL expected</source>
        <translation>se astepta NULL</translation>
    </message>
    <message>
        <source>comparison expected</source>
        <translation>se astepta o comparatie</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date</source>
        <translation>&quot;%1&quot; nu este o data</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>&quot;%1&quot; nu este un numar</translation>
    </message>
    <message>
        <source>value expected</source>
        <translation>se astepta o valoare</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number (column %2)</source>
        <translation>&quot;%1&quot; nu este un numar (coloana %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an amount (column %2)</source>
        <translation>&quot;%1&quot; nu este o suma (coloana %2)</translation>
    </message>
    <message>
        <source>query &quot;%1&quot;</source>
        <translation>interogarea &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 returns no rows; use ExecSQL</source>
        <translation>%1 nu intoarce randuri; folositi ExecSQL</translation>
    </message>
    <message>
        <source>table %1</source>
        <translation>tabela %1</translation>
    </message>
    <message>
        <source>no table name given</source>
        <translation>numele tabelei lipseste</translation>
    </message>
    <message>
        <source>%1: Locate needs one value per field</source>
        <translation>%1: cautarea cere cate o valoare pentru fiecare coloana</translation>
    </message>
    <message>
        <source>%1 has no row to edit</source>
        <translation>%1 nu are niciun rand de modificat</translation>
    </message>
    <message>
        <source>%1 has no row to delete</source>
        <translation>%1 nu are niciun rand de sters</translation>
    </message>
    <message>
        <source>%1 must be opened exclusively to be packed</source>
        <translation>%1 trebuie deschisa exclusiv pentru a fi compactata</translation>
    </message>
    <message>
        <source>%1 must be opened exclusively to be restructured</source>
        <translation>%1 trebuie deschisa exclusiv pentru a fi restructurata</translation>
    </message>
    <message>
        <source>table %1 is damaged: %2</source>
        <translation>tabela %1 este deteriorata: %2</translation>
    </message>
    <message>
        <source>cannot read a table header</source>
        <translation>nu pot citi antetul unei tabele</translation>
    </message>
    <message>
        <source>cannot write table %1: %2</source>
        <translation>nu pot scrie tabela %1: %2</translation>
    </message>
    <message>
        <source>table %1 needs at least one column</source>
        <translation>tabela %1 trebuie sa aiba cel putin o coloana</translation>
    </message>
    <message>
        <source>table %1 has too many columns</source>
        <translation>tabela %1 are prea multe coloane</translation>
    </message>
    <message>
        <source>bad column name &quot;%1&quot; in table %2 (at most 10 letters)</source>
        <translation>nume de coloana gresit &quot;%1&quot; in tabela %2 (cel mult 10 litere)</translation>
    </message>
    <message>
        <source>column %1 appears twice in table %2</source>
        <translation>coloana %1 apare de doua ori in tabela %2</translation>
    </message>
    <message>
        <source>bad type of column %1 in table %2</source>
        <translation>tip gresit al coloanei %1 din tabela %2</translation>
    </message>
    <message>
        <source>the rows of table %1 are too long</source>
        <translation>randurile tabelei %1 sunt prea lungi</translation>
    </message>
    <message>
        <source>table %1 already exists</source>
        <translation>tabela %1 exista deja</translation>
    </message>
    <message>
        <source>cannot create table %1: %2</source>
        <translation>nu pot crea tabela %1: %2</translation>
    </message>
    <message>
        <source>table %1 does not exist (%2)</source>
        <translation>tabela %1 nu exista (%2)</translation>
    </message>
    <message>
        <source>cannot open table %1: %2</source>
        <translation>nu pot deschide tabela %1: %2</translation>
    </message>
    <message>
        <source>table %1 is in use and cannot be opened exclusively</source>
        <translation>tabela %1 este folosita si nu poate fi deschisa exclusiv</translation>
    </message>
    <message>
        <source>table %1 is in use exclusively by another user</source>
        <translation>tabela %1 este folosita exclusiv de alt utilizator</translation>
    </message>
    <message>
        <source>cannot read table %1</source>
        <translation>nu pot citi tabela %1</translation>
    </message>
    <message>
        <source>the file is too short</source>
        <translation>fisierul este prea scurt</translation>
    </message>
    <message>
        <source>bad header length</source>
        <translation>lungimea antetului este gresita</translation>
    </message>
    <message>
        <source>the header ends before the terminator of its field descriptors</source>
        <translation>antetul se termina inaintea sfarsitului descrierii coloanelor</translation>
    </message>
    <message>
        <source>bad field descriptor %1</source>
        <translation>descrierea coloanei %1 este gresita</translation>
    </message>
    <message>
        <source>bad width of field %1</source>
        <translation>latimea coloanei %1 este gresita</translation>
    </message>
    <message>
        <source>no fields</source>
        <translation>nu are coloane</translation>
    </message>
    <message>
        <source>fields longer than the record</source>
        <translation>coloanele sunt mai lungi decat inregistrarea</translation>
    </message>
    <message>
        <source>the header length does not agree with its fields, records and file size</source>
        <translation>lungimea antetului nu se potriveste cu coloanele, inregistrarile si marimea fisierului</translation>
    </message>
    <message>
        <source>the file is shorter than its %1 records</source>
        <translation>fisierul este mai scurt decat cele %1 inregistrari ale sale</translation>
    </message>
    <message>
        <source>record %1 is outside table %2</source>
        <translation>inregistrarea %1 este in afara tabelei %2</translation>
    </message>
    <message>
        <source>no column %1 in table %2</source>
        <translation>nu exista coloana %1 in tabela %2</translation>
    </message>
    <message>
        <source>table %1 is closed</source>
        <translation>tabela %1 este inchisa</translation>
    </message>
    <message>
        <source>table %1 is in use (locked by another user)</source>
        <translation>tabela %1 este folosita (blocata de alt utilizator)</translation>
    </message>
    <message>
        <source>table %1 is damaged</source>
        <translation>tabela %1 este deteriorata</translation>
    </message>
    <message>
        <source>table %1 cannot be written: %2</source>
        <translation>tabela %1 nu poate fi scrisa: %2</translation>
    </message>
    <message>
        <source>table %1 was replaced on disk; open it again</source>
        <translation>tabela %1 a fost inlocuita pe disc; deschideti-o din nou</translation>
    </message>
    <message>
        <source>; the changes were undone</source>
        <translation>; modificarile au fost anulate</translation>
    </message>
    <message>
        <source>; the table is repaired when it is next opened</source>
        <translation>; tabela va fi reparata la urmatoarea deschidere</translation>
    </message>
    <message>
        <source>table %1 must be opened exclusively</source>
        <translation>tabela %1 trebuie deschisa exclusiv</translation>
    </message>
    <message>
        <source>table %1 has a write in progress</source>
        <translation>tabela %1 are o scriere in curs</translation>
    </message>
    <message>
        <source>cannot rewrite table %1</source>
        <translation>nu pot rescrie tabela %1</translation>
    </message>
    <message>
        <source>cannot replace table %1</source>
        <translation>nu pot inlocui tabela %1</translation>
    </message>
    <message>
        <source>cannot convert %1 for column %2 of table %3</source>
        <translation>nu pot converti %1 pentru coloana %2 din tabela %3</translation>
    </message>
    <message>
        <source>the value %1 does not fit column %2 of table %3</source>
        <translation>valoarea %1 nu incape in coloana %2 din tabela %3</translation>
    </message>
    <message>
        <source>cannot read table %1: %2</source>
        <translation>nu pot citi tabela %1: %2</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>nu pot sterge %1: %2</translation>
    </message>
    <message>
        <source>cannot create the journal of %1: %2</source>
        <translation>nu pot crea jurnalul tabelei %1: %2</translation>
    </message>
    <message>
        <source>cannot write the journal of %1: %2</source>
        <translation>nu pot scrie jurnalul tabelei %1: %2</translation>
    </message>
    <message>
        <source>the change of %1 is written but may not last a power cut: %2</source>
        <translation>modificarea tabelei %1 este scrisa, dar s-ar putea sa nu ramana dupa o cadere de curent: %2</translation>
    </message>
    <message>
        <source>the journal of %1</source>
        <translation>jurnalul tabelei %1</translation>
    </message>
    <message>
        <source>cannot restore %1 from its journal: %2</source>
        <translation>nu pot reface %1 din jurnalul sau: %2</translation>
    </message>
    <message>
        <source>cannot write the commit record %1: %2</source>
        <translation>nu pot scrie fisierul de confirmare %1: %2</translation>
    </message>
    <message>
        <source>cannot remove the commit record %1: %2</source>
        <translation>nu pot sterge fisierul de confirmare %1: %2</translation>
    </message>
    <message>
        <source>table %1 cannot be opened: its rollback journal %2 is damaged (%3); the table and the journal are left as they are</source>
        <translation>tabela %1 nu poate fi deschisa: jurnalul sau de refacere %2 este deteriorat (%3); tabela si jurnalul au fost lasate asa cum sunt</translation>
    </message>
    <message>
        <source>the table cannot be read</source>
        <translation>tabela nu poate fi citita</translation>
    </message>
    <message>
        <source>original size %1 for a table of %2 bytes</source>
        <translation>marimea initiala %1 pentru o tabela de %2 octeti</translation>
    </message>
    <message>
        <source>an entry of %1 bytes at offset %2 lies outside the original %3 bytes</source>
        <translation>o inregistrare de %1 octeti de la pozitia %2 este in afara celor %3 octeti initiali</translation>
    </message>
    <message>
        <source>it was written for the table at change %1 of write %2, which is at change %3 of write %4 now</source>
        <translation>a fost scris pentru tabela la modificarea %1 a scrierii %2, iar ea este acum la modificarea %3 a scrierii %4</translation>
    </message>
    <message>
        <source>its saved header is cut short</source>
        <translation>antetul pastrat este incomplet</translation>
    </message>
    <message>
        <source>it is cut short of what its batch saved before it wrote the table</source>
        <translation>ii lipseste o parte din ce a pastrat scrierea sa inainte de a scrie in tabela</translation>
    </message>
    <message>
        <source>what its batch saved before it wrote the table fails its checksum</source>
        <translation>ce a pastrat scrierea sa inainte de a scrie in tabela nu corespunde sumei de control</translation>
    </message>
    <message>
        <source>its saved header counts %1 records, more than its original %2 bytes hold</source>
        <translation>antetul pastrat numara %1 inregistrari, mai multe decat cuprind cei %2 octeti initiali</translation>
    </message>
    <message>
        <source>Internal fault: a write would have broken rule %1 of the commit protocol; it was stopped and is undone.</source>
        <translation>Eroare interna: o scriere ar fi incalcat regula %1 a protocolului de scriere; a fost oprita si este anulata.</translation>
    </message>
    <message>
        <source>it was written for table %1</source>
        <translation>a fost scris pentru tabela %1</translation>
    </message>
    <message>
        <source>its commit record %1 does not list it</source>
        <translation>inregistrarea de confirmare %1 nu il cuprinde</translation>
    </message>
    <message>
        <source>original size %1 is smaller than the header of %2 bytes</source>
        <translation>marimea initiala %1 este mai mica decat antetul de %2 octeti</translation>
    </message>
    <message>
        <source>it saved a header of %1 bytes with records of %2 bytes, the table has %3 and %4</source>
        <translation>a pastrat un antet de %1 octeti cu inregistrari de %2 octeti, iar tabela are %3 si %4</translation>
    </message>
    <message>
        <source>empty table name</source>
        <translation>numele tabelei lipseste</translation>
    </message>
    <message>
        <source>cannot delete table %1</source>
        <translation>nu pot sterge tabela %1</translation>
    </message>
    <message>
        <source>table %1 has changes not yet committed</source>
        <translation>tabela %1 are modificari nesalvate</translation>
    </message>
    <message>
        <source>a transaction is already open</source>
        <translation>o tranzactie este deja deschisa</translation>
    </message>
    <message>
        <source>the tables are in use by an operation that has not finished</source>
        <translation>tabelele sunt folosite de o operatie care nu s-a terminat</translation>
    </message>
    <message>
        <source>the transaction was rolled back after an error</source>
        <translation>tranzactia a fost anulata dupa o eroare</translation>
    </message>
    <message>
        <source>no transaction is open</source>
        <translation>nicio tranzactie nu este deschisa</translation>
    </message>
    <message>
        <source>the tables are no longer written after an error (%1); they are repaired when opened again</source>
        <translation>tabelele nu mai sunt scrise dupa o eroare (%1); vor fi reparate la urmatoarea deschidere</translation>
    </message>
    <message>
        <source>table %1 is in use (an unfinished transaction of another user is being undone)</source>
        <translation>tabela %1 este folosita (se anuleaza o tranzactie neterminata a altui utilizator)</translation>
    </message>
    <message>
        <source>cannot open table %1</source>
        <translation>nu pot deschide tabela %1</translation>
    </message>
    <message>
        <source>cannot copy %1 to %2: %3</source>
        <translation>nu pot copia %1 in %2: %3</translation>
    </message>
    <message>
        <source>cannot open the copy %1</source>
        <translation>nu pot deschide copia %1</translation>
    </message>
    <message>
        <source>Parameter %1 has no value</source>
        <translation>Parametrul %1 nu are valoare</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>un numar</translation>
    </message>
    <message>
        <source>a date</source>
        <translation>o data</translation>
    </message>
    <message>
        <source>a logical value</source>
        <translation>o valoare logica</translation>
    </message>
    <message>
        <source>Cannot store &quot;%1&quot; as %2 in column %3 of table %4</source>
        <translation>Nu pot salva &quot;%1&quot; ca %2 in coloana %3 din tabela %4</translation>
    </message>
    <message>
        <source>Unknown column %1 in table %2</source>
        <translation>Coloana %1 nu exista in tabela %2</translation>
    </message>
    <message>
        <source>Column %1 is named twice</source>
        <translation>Coloana %1 este numita de doua ori</translation>
    </message>
    <message>
        <source>Unknown table or alias %1 in SET</source>
        <translation>Tabela sau aliasul %1 din SET nu exista</translation>
    </message>
    <message>
        <source>Rows of VALUES differ in their number of values</source>
        <translation>Randurile din VALUES au numere diferite de valori</translation>
    </message>
    <message>
        <source>%1 values for %2 columns of table %3</source>
        <translation>%1 valori pentru %2 coloane ale tabelei %3</translation>
    </message>
    <message>
        <source>%1 rows for %2 records of table %3</source>
        <translation>%1 randuri pentru %2 inregistrari ale tabelei %3</translation>
    </message>
    <message>
        <source>Record %1 of table %2 is gone</source>
        <translation>Inregistrarea %1 din tabela %2 nu mai exista</translation>
    </message>
    <message>
        <source>Column %1 is defined twice</source>
        <translation>Coloana %1 este definita de doua ori</translation>
    </message>
    <message>
        <source>Column %1 already exists in table %2</source>
        <translation>Coloana %1 exista deja in tabela %2</translation>
    </message>
    <message>
        <source>Table %1 would have no columns</source>
        <translation>Tabela %1 ar ramane fara coloane</translation>
    </message>
    <message>
        <source>The statement has %1 parameters but %2 values were given</source>
        <translation>Comanda are %1 parametri dar s-au dat %2 valori</translation>
    </message>
    <message>
        <source>Aggregate %1 is not allowed here</source>
        <translation>Functia de grupare %1 nu este permisa aici</translation>
    </message>
    <message>
        <source>Aggregate inside aggregate %1</source>
        <translation>Functie de grupare in interiorul functiei de grupare %1</translation>
    </message>
    <message>
        <source>%1 needs a number</source>
        <translation>%1 cere un numar</translation>
    </message>
    <message>
        <source>Unknown column %1.%2 in table %3</source>
        <translation>Coloana %1.%2 nu exista in tabela %3</translation>
    </message>
    <message>
        <source>Unknown table or alias %1 for column %2</source>
        <translation>Tabela sau aliasul %1 al coloanei %2 nu exista</translation>
    </message>
    <message>
        <source>Unknown column %1</source>
        <translation>Coloana %1 nu exista</translation>
    </message>
    <message>
        <source>Unsupported expression</source>
        <translation>Expresie nepermisa</translation>
    </message>
    <message>
        <source>A subquery used as a value must give one column</source>
        <translation>O subinterogare folosita ca valoare trebuie sa dea o singura coloana</translation>
    </message>
    <message>
        <source>Wrong number of arguments for %1</source>
        <translation>Numar gresit de argumente pentru %1</translation>
    </message>
    <message>
        <source>Unknown function %1</source>
        <translation>Functia %1 nu exista</translation>
    </message>
    <message>
        <source>Too many tables in one statement</source>
        <translation>Prea multe tabele intr-o comanda</translation>
    </message>
    <message>
        <source>Aggregates are not allowed in WHERE</source>
        <translation>Functiile de grupare nu sunt permise in WHERE</translation>
    </message>
    <message>
        <source>Unknown table or alias %1</source>
        <translation>Tabela sau aliasul %1 nu exista</translation>
    </message>
    <message>
        <source>HAVING without GROUP BY</source>
        <translation>HAVING fara GROUP BY</translation>
    </message>
    <message>
        <source>ORDER BY column %1 is out of range</source>
        <translation>Coloana %1 din ORDER BY nu exista</translation>
    </message>
    <message>
        <source>ORDER BY of a SELECT DISTINCT must name an output column</source>
        <translation>ORDER BY al unui SELECT DISTINCT trebuie sa numeasca o coloana a rezultatului</translation>
    </message>
    <message>
        <source>line %1, column %2</source>
        <translation>linia %1, coloana %2</translation>
    </message>
    <message>
        <source>SQL syntax error at %1: %2</source>
        <translation>eroare de sintaxa SQL la %1: %2</translation>
    </message>
    <message>
        <source>unterminated comment</source>
        <translation>comentariu neterminat</translation>
    </message>
    <message>
        <source>text without its closing quote</source>
        <translation>text fara ghilimelele de inchidere</translation>
    </message>
    <message>
        <source>unexpected character '%1'</source>
        <translation>caracter neasteptat '%1'</translation>
    </message>
    <message>
        <source>expected a statement (SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER or DROP)</source>
        <translation>se astepta o comanda (SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER sau DROP)</translation>
    </message>
    <message>
        <source>unexpected text after the end of the statement</source>
        <translation>text neasteptat dupa sfarsitul comenzii</translation>
    </message>
    <message>
        <source>expressions nested too deeply</source>
        <translation>expresii imbricate prea adanc</translation>
    </message>
    <message>
        <source>the end of the statement</source>
        <translation>sfarsitul comenzii</translation>
    </message>
    <message>
        <source>SQL syntax error at %1 (offset %2): %3, found %4</source>
        <translation>eroare de sintaxa SQL la %1 (pozitia %2): %3, gasit %4</translation>
    </message>
    <message>
        <source>expected %1</source>
        <translation>se astepta %1</translation>
    </message>
    <message>
        <source>expected '%1'</source>
        <translation>se astepta '%1'</translation>
    </message>
    <message>
        <source>expected a table name</source>
        <translation>se astepta un nume de tabela</translation>
    </message>
    <message>
        <source>a table alias</source>
        <translation>un alias de tabela</translation>
    </message>
    <message>
        <source>expected a column alias</source>
        <translation>se astepta un alias de coloana</translation>
    </message>
    <message>
        <source>a column name</source>
        <translation>un nume de coloana</translation>
    </message>
    <message>
        <source>expected VALUES or SELECT</source>
        <translation>se astepta VALUES sau SELECT</translation>
    </message>
    <message>
        <source>expected a column type</source>
        <translation>se astepta un tip de coloana</translation>
    </message>
    <message>
        <source>expected a whole number</source>
        <translation>se astepta un numar intreg</translation>
    </message>
    <message>
        <source>expected a size of at most 255</source>
        <translation>se astepta o marime de cel mult 255</translation>
    </message>
    <message>
        <source>a text column holds 1 to 254 characters</source>
        <translation>o coloana text are intre 1 si 254 de caractere</translation>
    </message>
    <message>
        <source>a decimal column has 1 to 18 digits</source>
        <translation>o coloana numerica are intre 1 si 18 cifre</translation>
    </message>
    <message>
        <source>expected a column type (CHAR, DECIMAL, DATE, FLOAT, INTEGER)</source>
        <translation>se astepta un tip de coloana (CHAR, DECIMAL, DATE, FLOAT, INTEGER)</translation>
    </message>
    <message>
        <source>expected ADD or DROP</source>
        <translation>se astepta ADD sau DROP</translation>
    </message>
    <message>
        <source>expression too long</source>
        <translation>expresie prea lunga</translation>
    </message>
    <message>
        <source>expression too long or nested too deeply</source>
        <translation>expresie prea lunga sau imbricata prea adanc</translation>
    </message>
    <message>
        <source>expected a number</source>
        <translation>se astepta un numar</translation>
    </message>
    <message>
        <source>expected an expression</source>
        <translation>se astepta o expresie</translation>
    </message>
</context>
<context>
    <name>documents</name>
    <message>
        <source>cannot read %1: %2</source>
        <translation>nu pot citi fisierul %1: %2</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>the file %1 is in use (another program or workstation holds it); try again</source>
        <translation>fisierul %1 este folosit acum (de alt program sau alt calculator); reluati</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>nu pot scrie fisierul %1: %2</translation>
    </message>
    <message>
        <source>the settings file %1 is a link to %2, which is no settings file (a table, a journal, an index or a log of the database, or no plain file): it is not used</source>
        <translation>fisierul de setari %1 este o legatura catre %2, care nu este un fisier de setari (este o tabela, un jurnal, un index sau un registru al bazei de date, ori nu este un fisier obisnuit): nu este folosit</translation>
    </message>
    <message>
        <source>the settings file %1 is in use (another program or workstation holds it); try again</source>
        <translation>fisierul de setari %1 este folosit acum (de alt program sau alt calculator); reluati</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>nu pot sterge %1: %2</translation>
    </message>
    <message>
        <source>another file system or folder is mounted there and is left whole</source>
        <translation>acolo este montat alt sistem de fisiere sau alt dosar, care ramane neatins</translation>
    </message>
    <message>
        <source>the folder was moved meanwhile</source>
        <translation>dosarul a fost mutat intre timp</translation>
    </message>
    <message>
        <source>The work folder %1 could not be removed: %2.</source>
        <translation>Dosarul de lucru %1 nu a putut fi sters: %2.</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>nu pot deschide fisierul %1: %2</translation>
    </message>
    <message>
        <source>No printer is installed</source>
        <translation>Nu este instalata nicio imprimanta</translation>
    </message>
    <message>
        <source>The printer %1 cannot start printing</source>
        <translation>Imprimanta %1 nu poate incepe tiparirea</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>nu pot bloca fisierul %1: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>nu pot citi fisierul %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>nu pot scrie fisierul %1: %2</translation>
    </message>
    <message>
        <source>'%1' is not a valid integer value (%2/%3 in %4)</source>
        <translation>'%1' nu este un numar intreg (%2/%3 in %4)</translation>
    </message>
    <message>
        <source>the counter %1/%2 in %3 is at %4 and cannot advance</source>
        <translation>contorul %1/%2 din %3 a ajuns la %4 si nu mai poate creste</translation>
    </message>
    <message>
        <source>cannot create the program folder %1: %2</source>
        <translation>nu pot crea folderul programului %1: %2</translation>
    </message>
    <message>
        <source>cannot create the folder %1: %2</source>
        <translation>nu pot crea folderul %1: %2</translation>
    </message>
    <message>
        <source>resource %1/%2 not found</source>
        <translation>resursa %1/%2 lipseste din program</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>fisierul sau folderul nu exista</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>accesul nu este permis</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>operatia nu este permisa</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>nu mai este loc pe disc</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>discul poate fi doar citit</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>fisierul exista deja</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>este un folder</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>nu este un folder</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>eroare de citire sau scriere pe disc</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>dispozitivul este ocupat</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>spatiul alocat pe disc este depasit</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>numele fisierului este prea lung</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>prea multe legaturi simbolice</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>prea multe fisiere deschise</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>prea multe fisiere deschise in sistem</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>resursa este temporar indisponibila</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>legatura intre discuri diferite nu este permisa</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>folderul nu este gol</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>fisierul este in executie</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>fisierul este prea mare</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>fisierul nu mai este disponibil pe server</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>blocarea fisierului nu este disponibila</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>argument incorect</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>memorie insuficienta</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>operatie intrerupta</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>fisierul nu este deschis</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>dispozitivul sau adresa nu exista</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>dispozitivul nu exista</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>valoare prea mare</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>timpul de conectare a expirat</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>conexiunea a fost refuzata</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>conexiunea a fost intrerupta de celalalt calculator</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>calculatorul nu poate fi gasit in retea</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>reteaua nu este accesibila</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>conexiunea nu este deschisa</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>conexiunea s-a intrerupt</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>eroare necunoscuta</translation>
    </message>
</context>
<context>
    <name>register</name>
    <message>
        <source>%1: field IDGOS not found</source>
        <translation>%1: coloana IDGOS lipseste</translation>
    </message>
    <message>
        <source>%1: field SATUL, NUMEP or ROL not found</source>
        <translation>%1: lipseste una din coloanele SATUL, NUMEP sau ROL</translation>
    </message>
</context>
<context>
    <name>reporting</name>
    <message>
        <source>The PDF filter was not started</source>
        <translation>Exportul PDF nu a fost pornit</translation>
    </message>
    <message>
        <source>Internal error: IT_INVALID</source>
        <translation>Eroare interna: IT_INVALID</translation>
    </message>
    <message>
        <source>The report file is damaged: a coded page ends too early</source>
        <translation>Fisierul raportului este deteriorat: o pagina codata se termina prea devreme</translation>
    </message>
    <message>
        <source>The report file is damaged: invalid page code</source>
        <translation>Fisierul raportului este deteriorat: cod de pagina incorect</translation>
    </message>
    <message>
        <source>The report file is damaged: %1</source>
        <translation>Fisierul raportului este deteriorat: %1</translation>
    </message>
    <message>
        <source>No page stream</source>
        <translation>Raportul nu are pagini deschise</translation>
    </message>
    <message>
        <source>a link points outside the file</source>
        <translation>o legatura indica in afara fisierului</translation>
    </message>
    <message>
        <source>a page record lies outside the file</source>
        <translation>o pagina este in afara fisierului</translation>
    </message>
    <message>
        <source>invalid page number %1</source>
        <translation>numar de pagina incorect %1</translation>
    </message>
    <message>
        <source>the link of page %1 points outside the file</source>
        <translation>legatura paginii %1 indica in afara fisierului</translation>
    </message>
    <message>
        <source>the back link of page %1 is wrong</source>
        <translation>legatura inapoi a paginii %1 este gresita</translation>
    </message>
    <message>
        <source>page %1 does not follow page %2</source>
        <translation>pagina %1 nu urmeaza paginii %2</translation>
    </message>
    <message>
        <source>the back link before page %1 is wrong</source>
        <translation>legatura inapoi dinaintea paginii %1 este gresita</translation>
    </message>
    <message>
        <source>page %1 does not precede page %2</source>
        <translation>pagina %1 nu precede pagina %2</translation>
    </message>
    <message>
        <source>coded page %1 is too short</source>
        <translation>pagina codata %1 este prea scurta</translation>
    </message>
    <message>
        <source>coded page %1 has an invalid length</source>
        <translation>pagina codata %1 are o lungime incorecta</translation>
    </message>
    <message>
        <source>page %1: %2</source>
        <translation>pagina %1: %2</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Nu pot crea fisierul %1</translation>
    </message>
    <message>
        <source>the header is incomplete</source>
        <translation>antetul este incomplet</translation>
    </message>
    <message>
        <source>invalid page count %1</source>
        <translation>numar de pagini incorect %1</translation>
    </message>
    <message>
        <source>the last page record does not match the page count</source>
        <translation>ultima pagina nu se potriveste cu numarul de pagini</translation>
    </message>
    <message>
        <source>RepPrinter not ready</source>
        <translation>Imprimanta raportului nu este pregatita</translation>
    </message>
    <message>
        <source>No printer is installed</source>
        <translation>Nu este instalata nicio imprimanta</translation>
    </message>
    <message>
        <source>Illegal call to NewPage</source>
        <translation>Pagina noua ceruta in afara tiparirii</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Nu pot deschide fisierul %1</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Eroare la citirea raportului</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Eroare la scrierea raportului</translation>
    </message>
</context>
<context>
    <name>spreadsheet</name>
    <message>
        <source>There is no Adapter linked to the report</source>
        <translation>Raportul nu are sursa de date</translation>
    </message>
    <message>
        <source>There is no open file</source>
        <translation>Niciun fisier nu este deschis</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; of the property &quot;%2&quot; is not in the range %3-%4</source>
        <translation>Indicele &quot;%1&quot; al proprietatii &quot;%2&quot; nu este intre %3 si %4</translation>
    </message>
    <message>
        <source>Can't find the file &quot;%1&quot;</source>
        <translation>Nu gasesc fisierul &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is invalid</source>
        <translation>Fisierul &quot;%1&quot; nu este un registru de calcul valid</translation>
    </message>
    <message>
        <source>Can't read file &quot;%1&quot;</source>
        <translation>Nu pot citi fisierul &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Error reading Excel records. File invalid</source>
        <translation>Eroare la citirea inregistrarilor Excel. Fisierul nu este valid</translation>
    </message>
    <message>
        <source>Error writing output file</source>
        <translation>Eroare la scrierea fisierului</translation>
    </message>
    <message>
        <source>Can't open Stream &quot;%1&quot;</source>
        <translation>Nu pot deschide fluxul &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Record with ID 0x%1 is invalid</source>
        <translation>Inregistrarea cu codul 0x%1 nu este valida</translation>
    </message>
    <message>
        <source>Error reading record</source>
        <translation>Eroare la citirea unei inregistrari</translation>
    </message>
    <message>
        <source>Template file is saved with an invalid Excel version</source>
        <translation>Modelul este salvat intr-o versiune Excel nepotrivita</translation>
    </message>
    <message>
        <source>Too many entries for this kind of record (%1 out of a maximum of %2)</source>
        <translation>Prea multe intrari de acest fel (%1 din cel mult %2)</translation>
    </message>
    <message>
        <source>A section of the workbook is not loaded</source>
        <translation>O parte a registrului de calcul nu este incarcata</translation>
    </message>
    <message>
        <source>Trying to add more than one CONTINUE record to the same record</source>
        <translation>Mai multe inregistrari CONTINUE la aceeasi inregistrare</translation>
    </message>
    <message>
        <source>Sheet name already exists: %1</source>
        <translation>Foaia exista deja: %1</translation>
    </message>
    <message>
        <source>Duplicated ROW record</source>
        <translation>Inregistrare ROW dubla</translation>
    </message>
    <message>
        <source>Missing ROW Record for row %1</source>
        <translation>Lipseste inregistrarea ROW a randului %1</translation>
    </message>
    <message>
        <source>Sheet number &quot;%1&quot; invalid. Must be between %2 and %3</source>
        <translation>Numarul foii &quot;%1&quot; este gresit. Trebuie sa fie intre %2 si %3</translation>
    </message>
    <message>
        <source>Workbook: Logical Error</source>
        <translation>Registru de calcul: eroare logica</translation>
    </message>
    <message>
        <source>Invalid cell error code: &quot;%1&quot;</source>
        <translation>Cod de eroare incorect in celula: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Invalid cell value: &quot;%1&quot;</source>
        <translation>Valoare incorecta in celula: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Can't write to file &quot;%1&quot;. Check it is not in use by another user</source>
        <translation>Nu pot scrie fisierul &quot;%1&quot;. Verificati ca nu este deschis de alt utilizator</translation>
    </message>
    <message>
        <source>StrLenLength should be 1 or 2</source>
        <translation>StrLenLength trebuie sa fie 1 sau 2</translation>
    </message>
    <message>
        <source>Invalid String record</source>
        <translation>Inregistrare de text incorecta</translation>
    </message>
    <message>
        <source>Too many manual Page breaks for this sheet</source>
        <translation>Prea multe sfarsituri de pagina in aceasta foaie</translation>
    </message>
    <message>
        <source>Invalid Row (%1)</source>
        <translation>Rand incorect (%1)</translation>
    </message>
    <message>
        <source>Invalid Column (%1)</source>
        <translation>Coloana incorecta (%1)</translation>
    </message>
    <message>
        <source>File is password protected</source>
        <translation>Fisierul este protejat cu parola</translation>
    </message>
    <message>
        <source>Invalid conditional format record</source>
        <translation>Format conditionat incorect</translation>
    </message>
    <message>
        <source>To save this file, you must select a visible sheet</source>
        <translation>Pentru a salva fisierul trebuie aleasa o foaie vizibila</translation>
    </message>
    <message>
        <source>There are not visible sheets on the file</source>
        <translation>Fisierul nu are foi vizibile</translation>
    </message>
    <message>
        <source>Error loading Escher record</source>
        <translation>Eroare la citirea unui desen</translation>
    </message>
    <message>
        <source>Invalid named range: &quot;%1&quot;</source>
        <translation>Zona cu nume incorecta: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Error reading formula, Token Id: 0x%1 is not supported</source>
        <translation>Eroare la citirea formulei: codul 0x%1 nu este cunoscut</translation>
    </message>
    <message>
        <source>Formula at Row %1, column %2 is not supported. Token Id: 0x%3</source>
        <translation>Formula din randul %1, coloana %2 nu este cunoscuta. Cod 0x%3</translation>
    </message>
    <message>
        <source>Error in Worksheet name: &quot;%1&quot;. Token Id: 0x%2</source>
        <translation>Eroare in numele foii: &quot;%1&quot;. Cod 0x%2</translation>
    </message>
    <message>
        <source>Bad Conditional format. Token Id: 0x%1</source>
        <translation>Format conditionat gresit. Cod 0x%1</translation>
    </message>
    <message>
        <source>Error in Chart formula. Token Id: 0x%1</source>
        <translation>Eroare in formula graficului. Cod 0x%1</translation>
    </message>
    <message>
        <source>Ivalid arguments to call InsertAndCopyRows</source>
        <translation>Argumente incorecte la copierea randurilor</translation>
    </message>
    <message>
        <source>Escher record is not fully loaded</source>
        <translation>Desenul nu este incarcat complet</translation>
    </message>
    <message>
        <source>Error loading Escher record. Duplicated BStore</source>
        <translation>Eroare la citirea unui desen: BStore dublu</translation>
    </message>
    <message>
        <source>Error loading Escher record. Duplicated Dg</source>
        <translation>Eroare la citirea unui desen: Dg dublu</translation>
    </message>
    <message>
        <source>Error loading Escher record. Duplicated Dgg</source>
        <translation>Eroare la citirea unui desen: Dgg dublu</translation>
    </message>
    <message>
        <source>Error loading Escher record. Duplicated Solver container</source>
        <translation>Eroare la citirea unui desen: Solver dublu</translation>
    </message>
    <message>
        <source>Error processing Escher record</source>
        <translation>Eroare la prelucrarea unui desen</translation>
    </message>
    <message>
        <source>The file has an usupported drawing record</source>
        <translation>Fisierul are un desen necunoscut</translation>
    </message>
    <message>
        <source>Can't copy OLE objects embedded on a sheet</source>
        <translation>Nu pot copia obiectele OLE dintr-o foaie</translation>
    </message>
    <message>
        <source>To insert WMF files you need to instal TPngImage</source>
        <translation>Imaginile WMF nu pot fi inserate</translation>
    </message>
    <message>
        <source>Can't find Shared Formula</source>
        <translation>Nu gasesc formula comuna</translation>
    </message>
    <message>
        <source>This file has a not implemented kind of record: %1</source>
        <translation>Fisierul are o inregistrare necunoscuta: %1</translation>
    </message>
    <message>
        <source>Can't delete a sheet on a file containing macros</source>
        <translation>Nu pot sterge o foaie dintr-un fisier cu macro-uri</translation>
    </message>
    <message>
        <source>Invalid sheet: %1</source>
        <translation>Foaie incorecta: %1</translation>
    </message>
    <message>
        <source>Refs should be &gt;0</source>
        <translation>Referintele trebuie sa fie &gt;0</translation>
    </message>
    <message>
        <source>Error in Margin Record</source>
        <translation>Eroare in marginile paginii</translation>
    </message>
    <message>
        <source>String expected</source>
        <translation>Se astepta un text</translation>
    </message>
    <message>
        <source>Unexpected end of formula: &quot;%1&quot;</source>
        <translation>Formula se termina prea devreme: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Unexpected char &quot;%1&quot; at pos %2 on formula: &quot;%3&quot;</source>
        <translation>Caracter neasteptat &quot;%1&quot; la pozitia %2 in formula: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Unterminated string on formula: &quot;%1&quot;</source>
        <translation>Text neinchis in formula: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Missing closing parentheses on formula: &quot;%1&quot;</source>
        <translation>Lipseste paranteza de inchidere in formula: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Formula too long: &quot;%1&quot;</source>
        <translation>Formula prea lunga: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Unexpected Identifier: &quot;%1&quot; on formula &quot;%2&quot;</source>
        <translation>Nume neasteptat: &quot;%1&quot; in formula &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Function not found: &quot;%1&quot; on formula &quot;%2&quot;</source>
        <translation>Functia nu exista: &quot;%1&quot; in formula &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Invalid number of parameters to function &quot;%1&quot;: Expected %2 and found %3</source>
        <translation>Numar gresit de argumente pentru functia &quot;%1&quot;: se asteptau %2 si sunt %3</translation>
    </message>
    <message>
        <source>Formula can't be evaluated: &quot;%1&quot;</source>
        <translation>Formula nu poate fi calculata: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Formula must start with &quot;=&quot;: &quot;%1&quot;</source>
        <translation>Formula trebuie sa inceapa cu &quot;=&quot;: &quot;%1&quot;</translation>
    </message>
</context>
</TS>
