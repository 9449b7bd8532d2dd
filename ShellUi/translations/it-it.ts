<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Versione %1</translation>
    </message>
    <message>
        <source>Caution: US Federal law restricts this device to sale by or on the order of a physician or clinician.</source>
        <translation>Attenzione: la legge federale degli Stati Uniti limita la vendita di questo dispositivo a medici o clinici o su loro prescrizione.</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabbricante</translation>
    </message>
    <message>
        <source>Date of
manufacture</source>
        <translation>Data di
produzione</translation>
    </message>
    <message>
        <source>Consult
instruction
for use</source>
        <translation>Consultare
le istruzioni
per l&apos;uso</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>Autenticazione richiesta</translation>
    </message>
    <message>
        <source>The server %1 requires a username and password.</source>
        <translation>Il server %1 richiede nome utente e password.</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nome utente:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Accedi</translation>
    </message>
</context>
<context>
    <name>AuthorizationWidget</name>
    <message>
        <source>Please log in with your myVANTOREL account</source>
        <translation>Accedi con il tuo account myVANTOREL</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Password dimenticata?</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Authorizing...</source>
        <translation>Autorizzazione in corso...</translation>
    </message>
</context>
<context>
    <name>ChangeImplantDialog</name>
    <message>
        <source>Change Implant</source>
        <translation>Cambia impianto</translation>
    </message>
    <message>
        <source>Product line:</source>
        <translation>Linea di prodotti:</translation>
    </message>
    <message>
        <source>Implant model</source>
        <translation>Modello di impianto</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>When you replace an implant, the VANTOREL Guide design will be deleted because it will no longer fit your planning.</source>
        <translation>Se sostituisci un impianto, il progetto della VANTOREL Guide verrà eliminato perché non sarà più adatto alla tua pianificazione.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Cambia impianto</translation>
    </message>
</context>
<context>
    <name>Core::PathProvider</name>
    <message>
        <source>The folder %1 belongs to another user.</source>
        <translation>La cartella %1 appartiene a un altro utente.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 non è una cartella.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2.</source>
        <translation>Impossibile usare la cartella %1: %2.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link of another user.</source>
        <translation>La cartella %1 è un collegamento simbolico di un altro utente.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link to a folder of another user.</source>
        <translation>La cartella %1 è un collegamento simbolico a una cartella di un altro utente.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to the user %2.</source>
        <translation>La cartella %1 appartiene all&apos;utente %2.</translation>
    </message>
</context>
<context>
    <name>Core::SingleInstanceController</name>
    <message>
        <source>No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).</source>
        <translation>Non è impostata alcuna cartella di runtime (la variabile XDG_RUNTIME_DIR è vuota).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>La cartella %1 non esiste.</translation>
    </message>
    <message>
        <source>Other users may reach the folder %1: its mode is %2.</source>
        <translation>Altri utenti possono accedere alla cartella %1: la sua modalità è %2.</translation>
    </message>
    <message>
        <source>The folder %1 has the mode %2 instead of 0700.</source>
        <translation>La cartella %1 ha la modalità %2 invece di 0700.</translation>
    </message>
    <message>
        <source>The folder %1 lies too deep: the channel&apos;s path in it would be longer than the system allows.</source>
        <translation>La cartella %1 è troppo annidata: il percorso del canale al suo interno sarebbe più lungo di quanto consentito dal sistema.</translation>
    </message>
    <message>
        <source>The channel could not be opened in the folder %1.</source>
        <translation>Impossibile aprire il canale nella cartella %1.</translation>
    </message>
    <message>
        <source>The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.</source>
        <translation>La cartella di runtime %1 non è un percorso assoluto (la variabile XDG_RUNTIME_DIR), quindi non viene usata.</translation>
    </message>
</context>
<context>
    <name>EditorApp</name>
    <message>
        <source>The running %1 did not answer, so this request was not handed to it.

It may be busy: wait a moment and try again. If it does not respond at all, close it and start %1 again.</source>
        <translation>Il %1 in esecuzione non ha risposto, quindi questa richiesta non gli è stata passata.

Potrebbe essere occupato: attendi un momento e riprova. Se non risponde affatto, chiudilo e avvia di nuovo %1.</translation>
    </message>
    <message>
        <source>The arguments are too long to hand to the running %1.</source>
        <translation>Gli argomenti sono troppo lunghi per essere passati al %1 in esecuzione.</translation>
    </message>
    <message>
        <source>%1 cannot start</source>
        <translation>Impossibile avviare %1</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 cannot start: it cannot keep its files in folders of its own.</source>
        <translation>Impossibile avviare %1: non può conservare i propri file in cartelle di sua proprietà.</translation>
    </message>
    <message>
        <source>%1 does not use a folder that another user made, nor a link that another user made or that leads to another user&apos;s folder: that user could read what %1 keeps there, or replace it.</source>
        <translation>%1 non usa una cartella creata da un altro utente, né un collegamento creato da un altro utente o che porta alla cartella di un altro utente: quell&apos;utente potrebbe leggere ciò che %1 vi conserva, o sostituirlo.</translation>
    </message>
    <message>
        <source>Remove or rename each entry named above, for example by adding &quot;.old&quot; to its name, then start %1 again: it makes its folders anew, for you alone.</source>
        <translation>Elimina o rinomina ogni voce indicata sopra, ad esempio aggiungendo «.old» al suo nome, poi avvia di nuovo %1: ricreerà le sue cartelle, solo per te.</translation>
    </message>
    <message>
        <source>%1 cannot start: its log cannot be written: %2.

Check that you may write to your data folder and that it has room, then start %1 again.</source>
        <translation>Impossibile avviare %1: non è possibile scrivere il suo registro: %2.

Verifica di poter scrivere nella tua cartella dei dati e che vi sia spazio, poi avvia di nuovo %1.</translation>
    </message>
    <message>
        <source>%1 was started by another user than the one these folders belong to, with that user&apos;s home, as sudo -E or su without &quot;-&quot; do. It makes nothing there, since that user could not use it afterwards. Start %1 as the user named above.</source>
        <translation>%1 è stato avviato da un utente diverso da quello a cui appartengono queste cartelle, con la cartella home di quell&apos;utente, come fanno sudo -E o su senza «-». Non vi crea nulla, perché quell&apos;utente non potrebbe usarlo in seguito. Avvia %1 come l&apos;utente indicato sopra.</translation>
    </message>
    <message>
        <source>%1 cannot start: it found no folder of your own for the channel through which a running %1 takes the requests of a second start:

%2</source>
        <translation>Impossibile avviare %1: non è stata trovata una cartella di tua proprietà per il canale attraverso cui un %1 in esecuzione riceve le richieste di un secondo avvio:

%2</translation>
    </message>
    <message>
        <source>Give a folder that is open to others or has another mode than 0700 the mode 0700 (in a terminal: chmod 700 and the folder).</source>
        <translation>Assegna la modalità 0700 a una cartella aperta agli altri o con una modalità diversa da 0700 (in un terminale: chmod 700 seguito dalla cartella).</translation>
    </message>
    <message>
        <source>Remove or rename what another user made and what stands in a folder&apos;s place.</source>
        <translation>Elimina o rinomina ciò che un altro utente ha creato e ciò che occupa il posto di una cartella.</translation>
    </message>
    <message>
        <source>Make each folder named above that does not exist.</source>
        <translation>Crea ogni cartella indicata sopra che non esiste.</translation>
    </message>
    <message>
        <source>Then start %1 again.</source>
        <translation>Poi avvia di nuovo %1.</translation>
    </message>
</context>
<context>
    <name>ImplantCatalog::ChangeImplantController</name>
    <message>
        <source>Loading implants...</source>
        <translation>Caricamento degli impianti...</translation>
    </message>
    <message>
        <source>Loading implant model...</source>
        <translation>Caricamento del modello di impianto...</translation>
    </message>
    <message>
        <source>No Implants library service is configured, so no connection was attempted.</source>
        <translation>Nessun servizio della libreria degli impianti è configurato, quindi non è stata tentata alcuna connessione.</translation>
    </message>
</context>
<context>
    <name>ImplantTile</name>
    <message>
        <source>no preview</source>
        <translation>nessuna anteprima</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Approve and upload changes in planning to myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Approva le modifiche alla pianificazione e caricale su myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Approve &amp;&amp; Upload</source>
        <translation>Approva &amp;&amp; carica</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Revert ALL local changes in planning and open version from myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Annulla TUTTE le modifiche locali alla pianificazione e apri la versione di myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Revert Changes</source>
        <translation>Annulla modifiche</translation>
    </message>
    <message>
        <source>Save locally for later review</source>
        <translation>Salva in locale per una revisione successiva</translation>
    </message>
    <message>
        <source>Save Locally</source>
        <translation>Salva in locale</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Change view layout</source>
        <translation>Cambia il layout delle viste</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message>
        <source>Select tool</source>
        <translation>Strumento di selezione</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleziona</translation>
    </message>
    <message>
        <source>Zoom tool</source>
        <translation>Strumento zoom</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Pan tool</source>
        <translation>Strumento di spostamento</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Rotate tool</source>
        <translation>Strumento di rotazione</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Measure distance</source>
        <translation>Misura la distanza</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Misura</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Account utente</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Show help information</source>
        <translation>Mostra la guida</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Welcome to VANTOREL Editor!</source>
        <translation>Benvenuto in VANTOREL Editor!</translation>
    </message>
    <message>
        <source>This is a desktop application to review, edit and approve a planning proposal prepared by our VANTOREL technicians.</source>
        <translation>Questa applicazione desktop consente di esaminare, modificare e approvare una proposta di pianificazione preparata dai nostri tecnici VANTOREL.</translation>
    </message>
    <message>
        <source>Go to the %1 website, choose the planning proposal you would like to review and it will be opened automatically in VANTOREL Editor.</source>
        <translation>Vai sul sito %1 e scegli la proposta di pianificazione da esaminare: verrà aperta automaticamente in VANTOREL Editor.</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>Apri %1</translation>
    </message>
    <message>
        <source>Browse your computer to open a previously archived planning.</source>
        <translation>Sfoglia il computer per aprire una pianificazione archiviata in precedenza.</translation>
    </message>
    <message>
        <source>Open archived planning</source>
        <translation>Apri pianificazione archiviata</translation>
    </message>
    <message>
        <source>Continue planning review for order &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</source>
        <translation>Continua la revisione della pianificazione per l&apos;ordine &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</translation>
    </message>
    <message>
        <source>Open recent planning</source>
        <translation>Apri pianificazione recente</translation>
    </message>
    <message>
        <source>* Planning saved with your local changes.</source>
        <translation>* Pianificazione salvata con le tue modifiche locali.</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Apertura della pianificazione...</translation>
    </message>
    <message>
        <source>Loading objects...</source>
        <translation>Caricamento degli oggetti...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Switch to view preset Implants</source>
        <translation>Passa alla vista predefinita «Impianti»</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Impianti</translation>
    </message>
    <message>
        <source>Switch to view preset Esthetics</source>
        <translation>Passa alla vista predefinita «Estetica»</translation>
    </message>
    <message>
        <source>Esthetics</source>
        <translation>Estetica</translation>
    </message>
    <message>
        <source>Switch to view preset VANTOREL Guide</source>
        <translation>Passa alla vista predefinita «VANTOREL Guide»</translation>
    </message>
    <message>
        <source>VANTOREL Guide</source>
        <translation>VANTOREL Guide</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by axial slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passa alla vista 3D tagliata dalla sezione assiale&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Axial</source>
        <translation>Assiale</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by cross-sectional slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passa alla vista 3D tagliata dalla sezione trasversale&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Cross-sectional</source>
        <translation>Trasversale</translation>
    </message>
    <message>
        <source>Brightness Tool</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast Tool</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Instructions for Use</source>
        <translation>Istruzioni per l&apos;uso</translation>
    </message>
    <message>
        <source>Contact Technical Support</source>
        <translation>Contatta l&apos;assistenza tecnica</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>3D + Cross-sectional</source>
        <translation>3D + Trasversale</translation>
    </message>
    <message>
        <source>3D + Axial</source>
        <translation>3D + Assiale</translation>
    </message>
    <message>
        <source>Axial + Cross-sectional</source>
        <translation>Assiale + Trasversale</translation>
    </message>
    <message>
        <source>3D model</source>
        <translation>Modello 3D</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panoramica</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement2dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>aggiunta della misurazione «%1»</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement3dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>aggiunta della misurazione «%1»</translation>
    </message>
</context>
<context>
    <name>Network::ChunkedUploadRequestHandler</name>
    <message>
        <source>No device to upload</source>
        <translation>Nessuna sorgente di dati da caricare</translation>
    </message>
</context>
<context>
    <name>Network::FileRequestHandler</name>
    <message>
        <source>Cannot %1 the local file &quot;%2&quot;: %3</source>
        <translation>Impossibile eseguire «%1» sul file locale «%2»: %3</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>è un collegamento simbolico</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>appartiene a un altro utente</translation>
    </message>
</context>
<context>
    <name>Network::RequestHandler</name>
    <message>
        <source>A request of this handler is already running</source>
        <translation>Una richiesta di questo gestore è già in corso</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operazione annullata</translation>
    </message>
    <message>
        <source>Only https may be used for host &quot;%1&quot;</source>
        <translation>Per l&apos;host «%1» è consentito solo https</translation>
    </message>
    <message>
        <source>Unknown request method</source>
        <translation>Metodo di richiesta sconosciuto</translation>
    </message>
    <message>
        <source>The reply&apos;s content type &quot;%1&quot; is not &quot;%2&quot;</source>
        <translation>Il tipo di contenuto «%1» della risposta non è «%2»</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, and this request follows no redirects</source>
        <translation>La risposta reindirizza a «%1», ma questa richiesta non segue reindirizzamenti</translation>
    </message>
    <message>
        <source>The reply redirects to an invalid address</source>
        <translation>La risposta reindirizza a un indirizzo non valido</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Troppi reindirizzamenti</translation>
    </message>
    <message>
        <source>The redirect to host &quot;%1&quot; over &quot;%2&quot; is not allowed</source>
        <translation>Il reindirizzamento all&apos;host «%1» tramite «%2» non è consentito</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, where the request&apos;s body cannot be sent again</source>
        <translation>La risposta reindirizza a «%1», dove il corpo della richiesta non può essere inviato di nuovo</translation>
    </message>
    <message>
        <source>Cannot take the reply</source>
        <translation>Impossibile acquisire la risposta</translation>
    </message>
    <message>
        <source>The reply is a redirect (HTTP %1) that was not followed</source>
        <translation>La risposta è un reindirizzamento (HTTP %1) che non è stato seguito</translation>
    </message>
    <message>
        <source>The transfer timed out: no data for %1 s</source>
        <translation>Trasferimento scaduto: nessun dato per %1 s</translation>
    </message>
    <message>
        <source>Cannot end the request</source>
        <translation>Impossibile terminare la richiesta</translation>
    </message>
</context>
<context>
    <name>NotificationWidget</name>
    <message>
        <source>Backgound operation...</source>
        <translation>Operazione in background...</translation>
    </message>
</context>
<context>
    <name>OrderApprovedDialog</name>
    <message>
        <source>The planning has been successfully approved.</source>
        <translation>La pianificazione è stata approvata correttamente.</translation>
    </message>
    <message>
        <source>  Go to myVANTOREL  </source>
        <translation>  Vai su myVANTOREL  </translation>
    </message>
    <message>
        <source>You will receive an e-mail about the status of your order.</source>
        <translation>Riceverai un&apos;e-mail sullo stato del tuo ordine.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Ordering::OrdersManager</name>
    <message>
        <source>Retrieving information about the planning...</source>
        <translation>Recupero delle informazioni sulla pianificazione...</translation>
    </message>
    <message>
        <source>Downloading the planning...</source>
        <translation>Download della pianificazione...</translation>
    </message>
    <message>
        <source>Uploading the planning...</source>
        <translation>Caricamento della pianificazione...</translation>
    </message>
    <message>
        <source>Approving the planning...</source>
        <translation>Approvazione della pianificazione...</translation>
    </message>
    <message>
        <source>Synchronizing data with the server...</source>
        <translation>Sincronizzazione dei dati con il server...</translation>
    </message>
</context>
<context>
    <name>ProductInformation</name>
    <message>
        <source>The instructions for use are available in electronic form at &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</source>
        <translation>Le istruzioni per l&apos;uso sono disponibili in formato elettronico all&apos;indirizzo &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Copyright Vantorel Software. All rights reserved.</source>
        <translation>Copyright Vantorel Software. Tutti i diritti riservati.</translation>
    </message>
    <message>
        <source>A guided treatment needs the surgical instruments that match the planned implants and the guide: drills, drill stops and the implant drivers of each implant system.</source>
        <translation>Un trattamento guidato richiede gli strumenti chirurgici adatti agli impianti pianificati e alla guida: frese, stop di fresatura e avvitatori implantari di ciascun sistema implantare.</translation>
    </message>
    <message>
        <source>Please go to myVANTOREL to choose the instruments for this case.</source>
        <translation>Vai su myVANTOREL per scegliere gli strumenti per questo caso.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restart Now</source>
        <translation>Riavvia ora</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Disconnetti</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Please enter your username and password.</source>
        <translation>Inserisci nome utente e password.</translation>
    </message>
    <message>
        <source>There is no connection to the server. Please check your internet connection and try again.</source>
        <translation>Nessuna connessione al server. Controlla la connessione a Internet e riprova.</translation>
    </message>
    <message>
        <source>Authorization rejected by the server. Please try again later.</source>
        <translation>Autorizzazione rifiutata dal server. Riprova più tardi.</translation>
    </message>
    <message>
        <source>The username or password is incorrect. Please try again.</source>
        <translation>Nome utente o password non corretti. Riprova.</translation>
    </message>
    <message>
        <source>change &quot;%1&quot;</source>
        <translation>modifica «%1»</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>elimina elemento</translation>
    </message>
    <message>
        <source>delete measurement &quot;%1&quot;</source>
        <translation>elimina la misurazione «%1»</translation>
    </message>
    <message>
        <source>delete implant &quot;%1&quot;</source>
        <translation>elimina l&apos;impianto «%1»</translation>
    </message>
    <message>
        <source>delete &quot;%1&quot;</source>
        <translation>elimina «%1»</translation>
    </message>
    <message>
        <source>delete VANTOREL Guide &quot;%1&quot;</source>
        <translation>elimina la VANTOREL Guide «%1»</translation>
    </message>
    <message>
        <source>add item</source>
        <translation>aggiungi elemento</translation>
    </message>
    <message>
        <source>add &quot;%1&quot;</source>
        <translation>aggiungi «%1»</translation>
    </message>
    <message>
        <source>move measurement point of &quot;%1&quot;</source>
        <translation>sposta un punto della misurazione «%1»</translation>
    </message>
    <message>
        <source>set opacity for &quot;%1&quot;</source>
        <translation>imposta l&apos;opacità di «%1»</translation>
    </message>
    <message>
        <source>When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer fit your planning.&lt;br&gt;&lt;br&gt;Are you sure you want to continue?</source>
        <translation>Se modifichi gli impianti, il progetto della VANTOREL Guide verrà eliminato perché non sarà più adatto alla tua pianificazione.&lt;br&gt;&lt;br&gt;Vuoi davvero continuare?</translation>
    </message>
    <message>
        <source>Continue editing</source>
        <translation>Continua a modificare</translation>
    </message>
    <message>
        <source>transform &quot;%1&quot;</source>
        <translation>trasforma «%1»</translation>
    </message>
    <message>
        <source>show &quot;%1&quot;</source>
        <translation>mostra «%1»</translation>
    </message>
    <message>
        <source>hide &quot;%1&quot;</source>
        <translation>nascondi «%1»</translation>
    </message>
    <message>
        <source>add objects</source>
        <translation>aggiungi oggetti</translation>
    </message>
    <message>
        <source>show objects</source>
        <translation>mostra oggetti</translation>
    </message>
    <message>
        <source>hide objects</source>
        <translation>nascondi oggetti</translation>
    </message>
    <message>
        <source>Collisions</source>
        <translation>Collisioni</translation>
    </message>
    <message>
        <source>no collisions are present</source>
        <translation>nessuna collisione presente</translation>
    </message>
    <message>
        <source>Show or hide collisions</source>
        <translation>Mostra o nascondi le collisioni</translation>
    </message>
    <message>
        <source>Collision</source>
        <translation>Collisione</translation>
    </message>
    <message>
        <source>%1 is too close to nerve</source>
        <translation>%1 è troppo vicino al nervo</translation>
    </message>
    <message>
        <source>%1 is too close to %2</source>
        <translation>%1 è troppo vicino a %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Implant %2</source>
        <translation>&lt;b&gt;Spazi protesici&lt;/b&gt; in collisione: impianto %1 e impianto %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Spazi protesici&lt;/b&gt; in collisione: impianto %1 e vite di fissaggio %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Implant %2</source>
        <translation>&lt;b&gt;Spazi protesici&lt;/b&gt; in collisione: vite di fissaggio %1 e impianto %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Spazi protesici&lt;/b&gt; in collisione: vite di fissaggio %1 e vite di fissaggio %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may change.&lt;br&gt;&lt;br&gt;Do you want to change to a VANTOREL Pilot Guide?</source>
        <translation>L&apos;impianto selezionato è destinato all&apos;uso con la VANTOREL Pilot Guide. Tieni presente che il prezzo della VANTOREL Guide potrebbe cambiare.&lt;br&gt;&lt;br&gt;Vuoi passare a una VANTOREL Pilot Guide?</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Cambia impianto</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot connect to the Implants library.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a connettersi alla libreria degli impianti.&lt;br&gt;&lt;br&gt;Controlla la connessione a Internet oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The implant manufacturer no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>Il produttore dell&apos;impianto non è più presente nella libreria degli impianti.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt; per cambiare l&apos;impianto.</translation>
    </message>
    <message>
        <source>The implant product line no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>La linea di prodotti dell&apos;impianto non è più presente nella libreria degli impianti.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt; per cambiare l&apos;impianto.</translation>
    </message>
    <message>
        <source>This Implant cannot be used because there is no realistic representation in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to use the implant.</source>
        <translation>Questo impianto non può essere utilizzato perché nella libreria degli impianti non ne esiste una rappresentazione realistica.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt; per utilizzare l&apos;impianto.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a cambiare l&apos;impianto.&lt;br&gt;&lt;br&gt;Controlla la connessione a Internet oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant. The implant file contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a cambiare l&apos;impianto. Il file dell&apos;impianto contiene dati non validi.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Updating the Implants library...</source>
        <translation>Aggiornamento della libreria degli impianti...</translation>
    </message>
    <message>
        <source>The Implants library updating failed!</source>
        <translation>Aggiornamento della libreria degli impianti non riuscito!</translation>
    </message>
    <message>
        <source>rotate &quot;%1&quot;</source>
        <translation>ruota «%1»</translation>
    </message>
    <message>
        <source>translate &quot;%1&quot;</source>
        <translation>sposta «%1»</translation>
    </message>
    <message>
        <source>Reading the planning...</source>
        <translation>Lettura della pianificazione...</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad aprire la pianificazione. Il server ha rifiutato la richiesta.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. An&amp;nbsp;internal&amp;nbsp;error&amp;nbsp;occurred.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad aprire la pianificazione. Si&amp;nbsp;è&amp;nbsp;verificato&amp;nbsp;un&amp;nbsp;errore&amp;nbsp;interno.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains images with variable slice distance.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad aprire la pianificazione. La pianificazione contiene immagini con distanza variabile tra le sezioni.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad aprire la pianificazione. La pianificazione contiene dati non validi.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The connection to the server was interrupted.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a scaricare la pianificazione. La connessione al server si è interrotta.&lt;br&gt;&lt;br&gt;Controlla la connessione a Internet e riprova oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a scaricare la pianificazione. Il server ha rifiutato la richiesta.&lt;br&gt;&lt;br&gt;Riprova più tardi oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning.&lt;br&gt;&lt;br&gt;Please check available space on your hard drive or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a scaricare la pianificazione.&lt;br&gt;&lt;br&gt;Controlla lo spazio disponibile sul disco rigido oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. An internal error occurred.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a scaricare la pianificazione. Si è verificato un errore interno.&lt;br&gt;&lt;br&gt;Riprova più tardi oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has modifications on your computer.&lt;br&gt;&lt;br&gt;Do you want to cancel ALL your changes and open the planning proposal from our VANTOREL technician?</source>
        <translation>La pianificazione contiene modifiche sul tuo computer.&lt;br&gt;&lt;br&gt;Vuoi annullare TUTTE le modifiche e aprire la proposta di pianificazione del nostro tecnico VANTOREL?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save changes to the planning locally on your computer.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a salvare le modifiche alla pianificazione in locale sul tuo computer.&lt;br&gt;&lt;br&gt;Riprova oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has been modified.&lt;br&gt;&lt;br&gt;Do you want to save your changes locally on your computer?</source>
        <translation>La pianificazione è stata modificata.&lt;br&gt;&lt;br&gt;Vuoi salvare le modifiche in locale sul tuo computer?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Non salvare</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server is unavailable.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad approvare e caricare la pianificazione. Il server non è disponibile.&lt;br&gt;&lt;br&gt;Controlla la connessione a Internet e riprova oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad approvare e caricare la pianificazione. Il server ha rifiutato la richiesta.&lt;br&gt;&lt;br&gt;Riprova più tardi oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the application.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce ad approvare e caricare la pianificazione. Si è verificato un errore interno nell&apos;applicazione.&lt;br&gt;&lt;br&gt;Riprova oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has already been approved.&lt;br&gt;&lt;br&gt;Please go to &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; and check the status of your order.</source>
        <translation>La pianificazione è già stata approvata.&lt;br&gt;&lt;br&gt;Vai su &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; e controlla lo stato del tuo ordine.</translation>
    </message>
    <message>
        <source>You are going to approve the current planning.&lt;br&gt;&lt;br&gt;This action will send it to Guide Production and cannot be cancelled when approval process is finished.&lt;br&gt;&lt;br&gt;Do you want to continue?</source>
        <translation>Stai per approvare la pianificazione corrente.&lt;br&gt;&lt;br&gt;Questa azione la invierà alla produzione della guida e non potrà essere annullata al termine del processo di approvazione.&lt;br&gt;&lt;br&gt;Vuoi continuare?</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Approva</translation>
    </message>
    <message>
        <source>The approval is in progress.&lt;br&gt;If you close the application the upload will be canceled and the order will not be approved.&lt;br&gt;&lt;br&gt;Do you want to close the application?</source>
        <translation>L&apos;approvazione è in corso.&lt;br&gt;Se chiudi l&apos;applicazione, il caricamento verrà annullato e l&apos;ordine non sarà approvato.&lt;br&gt;&lt;br&gt;Vuoi chiudere l&apos;applicazione?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Apertura della pianificazione...</translation>
    </message>
    <message>
        <source>Saving the planning...</source>
        <translation>Salvataggio della pianificazione...</translation>
    </message>
    <message>
        <source>The upload is in progress. The planning will be approved when upload is finished.</source>
        <translation>Caricamento in corso. La pianificazione verrà approvata al termine del caricamento.</translation>
    </message>
    <message>
        <source>The planning contains invalid panoramic curve. Panoramic and Cross-sectional views will be disabled.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>La pianificazione contiene una curva panoramica non valida. Le viste panoramica e trasversale verranno disattivate.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Open Archived Planning</source>
        <translation>Apri pianificazione archiviata</translation>
    </message>
    <message>
        <source>VANTOREL files (*.%1)</source>
        <translation>File VANTOREL (*.%1)</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Impianti</translation>
    </message>
    <message>
        <source>no implants are present</source>
        <translation>nessun impianto presente</translation>
    </message>
    <message>
        <source>Show or hide implants and fixation screws</source>
        <translation>Mostra o nascondi impianti e viti di fissaggio</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Misurazioni</translation>
    </message>
    <message>
        <source>no measurements are present</source>
        <translation>nessuna misurazione presente</translation>
    </message>
    <message>
        <source>Show or hide measurements</source>
        <translation>Mostra o nascondi le misurazioni</translation>
    </message>
    <message>
        <source>You need to restart VANTOREL Editor before the language change will take effect.

Do you want to restart now?</source>
        <translation>Per applicare la nuova lingua è necessario riavviare VANTOREL Editor.

Vuoi riavviare ora?</translation>
    </message>
    <message>
        <source>An Error has occurred during translation change.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Si è verificato un errore durante il cambio di lingua.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot be launched. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Impossibile avviare VANTOREL Editor. Il sistema grafico non soddisfa i requisiti minimi.&lt;br&gt;&lt;br&gt;Aggiorna i driver della scheda video oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor will be terminated. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor verrà chiuso. Il sistema grafico non soddisfa i requisiti minimi.&lt;br&gt;&lt;br&gt;Aggiorna i driver della scheda video oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Archived Planning %1</source>
        <translation>Pianificazione archiviata %1</translation>
    </message>
    <message>
        <source>The archived planning is opened in read only mode.</source>
        <translation>La pianificazione archiviata è aperta in sola lettura.</translation>
    </message>
    <message>
        <source>DEMO %1</source>
        <translation>DEMO %1</translation>
    </message>
    <message>
        <source>Try VANTOREL Editor by using our DEMO planning.&lt;br&gt;&lt;br&gt;Please, be aware that it is not possible to save changes, upload to </source>
        <translation>Prova VANTOREL Editor con la nostra pianificazione DEMO.&lt;br&gt;&lt;br&gt;Tieni presente che non è possibile salvare le modifiche, caricarle su </translation>
    </message>
    <message>
        <source> and receive the VANTOREL Guide for this DEMO planning.</source>
        <translation> e ricevere la VANTOREL Guide per questa pianificazione DEMO.</translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation>Misurazione %1</translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation>Non è stato indicato alcun file.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Il file %1 non esiste.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>Impossibile leggere il file %1: %2.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a planning file.</source>
        <translation>%1 è una cartella, non un file di pianificazione.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 non è un file normale.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Il file %1 è vuoto.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The link or the command line does not name a valid order.&lt;br&gt;&lt;br&gt;Please open the planning again from &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non può aprire la pianificazione. Il link o la riga di comando non indica un ordine valido.&lt;br&gt;&lt;br&gt;Riapri la pianificazione da &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The file %1 is not a planning file, or it was encrypted with another key.</source>
        <translation>Il file %1 non è un file di pianificazione, oppure è stato cifrato con un&apos;altra chiave.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be used safely.&lt;br&gt;&lt;br&gt;Please have the folder named below checked, then start VANTOREL Editor again, or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor non riesce a scaricare la pianificazione. La cartella delle pianificazioni sul computer non può essere usata in modo sicuro.&lt;br&gt;&lt;br&gt;Fai controllare la cartella indicata sotto, poi avvia di nuovo VANTOREL Editor, oppure &lt;a href=&apos;%1&apos;&gt;contatta&amp;nbsp;il&amp;nbsp;nostro&amp;nbsp;team&amp;nbsp;di&amp;nbsp;assistenza&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>%1 beside the planning is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 accanto alla pianificazione è un collegamento, che potrebbe portare i dati della pianificazione in un altro file.</translation>
    </message>
    <message>
        <source>%1 beside the planning is not a file that this program can use.</source>
        <translation>%1 accanto alla pianificazione non è un file che questo programma può usare.</translation>
    </message>
    <message>
        <source>Someone else has saved this planning since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace their version with yours? Theirs stays in the planning&apos;s history. If you cancel, your changes stay here, not saved.</source>
        <translation>Qualcun altro ha salvato questa pianificazione dopo che l&apos;hai aperta.&lt;br&gt;&lt;br&gt;Vuoi sostituire la sua versione con la tua? La sua resta nella cronologia della pianificazione. Se annulli, le tue modifiche restano qui, non salvate.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>No sign-in service is configured, so no connection was attempted.</source>
        <translation>Nessun servizio di accesso è configurato, quindi non è stata tentata alcuna connessione.</translation>
    </message>
    <message>
        <source>The file of this planning has been replaced by another file since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace that file with your planning? That file is then discarded. If you cancel, your changes stay here, not saved.</source>
        <translation>Il file di questa pianificazione è stato sostituito da un altro file dopo che l&apos;hai aperta.&lt;br&gt;&lt;br&gt;Vuoi sostituire quel file con la tua pianificazione? Quel file viene quindi eliminato. Se annulli, le tue modifiche restano qui, non salvate.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and the parts of the planning that you did not change are gone from it.&lt;br&gt;&lt;br&gt;Your changes stay here, not saved.</source>
        <translation>VANTOREL Editor non riesce a salvare la pianificazione: il suo file è stato sovrascritto dopo che l&apos;hai aperta, e le parti della pianificazione che non hai modificato non sono più presenti.&lt;br&gt;&lt;br&gt;Le tue modifiche restano qui, non salvate.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copies that an earlier opening kept of a planning in this folder as it was lie beside it: %1.</source>
        <translation>Accanto a essa si trovano copie di una pianificazione di questa cartella com&apos;era, conservate da un&apos;apertura precedente: %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>Impossibile leggere la pianificazione %1.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1 and the unfinished change that lay beside it in %2.</source>
        <translation>Un&apos;apertura precedente ha conservato la pianificazione com&apos;era in %1 e la modifica non completata che si trovava accanto a essa in %2.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1.</source>
        <translation>Un&apos;apertura precedente ha conservato la pianificazione com&apos;era in %1.</translation>
    </message>
    <message>
        <source>An earlier opening kept the unfinished change that lay beside the planning in %1.</source>
        <translation>Un&apos;apertura precedente ha conservato in %1 la modifica non completata che si trovava accanto alla pianificazione.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while opening or saving it)...</source>
        <translation>In attesa di un altro programma che tiene occupata la pianificazione %1 (ad esempio mentre la apre o la salva)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while opening or saving it). Try again when it has released it.</source>
        <translation>Un altro programma tiene occupata la pianificazione %1 (ad esempio mentre la apre o la salva). Riprova quando l&apos;avrà rilasciata.</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy to apply it to can be made beside the planning. %2</source>
        <translation>%1 accanto alla pianificazione contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe, e accanto alla pianificazione non è possibile creare una copia a cui applicarla. %2</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and the folder %2, where it is applied to a copy first, cannot be written: %3.</source>
        <translation>%1 accanto alla pianificazione contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe, e non è possibile scrivere nella cartella %2, dove viene prima applicata a una copia: %3.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>Impossibile scrivere %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; move %2 away to open the planning.</source>
        <translation>Non è possibile aprire la pianificazione %1 con la modifica non completata contenuta in %2 accanto a essa: la modifica potrebbe appartenere a un altro file. Nessuno dei due file è stato modificato; spostare %2 altrove per aprire la pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened. Open it again.</source>
        <translation>La pianificazione %1 è stata sostituita da un altro programma durante l&apos;apertura. Aprila di nuovo.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning now.</source>
        <translation>VANTOREL Editor non riesce ad aprire la pianificazione in questo momento.</translation>
    </message>
    <message>
        <source>No program on this computer can open %1 at %2.</source>
        <translation>Nessun programma su questo computer può aprire %1 all&apos;indirizzo %2.</translation>
    </message>
    <message>
        <source>No address is configured for %1, so nothing was opened.</source>
        <translation>Nessun indirizzo è configurato per %1, quindi non è stato aperto nulla.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the planning, cannot be read: %3.</source>
        <translation>Impossibile aprire la pianificazione %1: non è possibile leggere %2 accanto a essa, che potrebbe contenere una modifica non completata della pianificazione: %3.</translation>
    </message>
    <message>
        <source>Applying it needs %1 of free space in %2, as much as the planning and its journal take together; %3 are free there.</source>
        <translation>Per applicarla servono %1 di spazio libero in %2, quanto occupano insieme la pianificazione e il suo journal; lì sono liberi %3.</translation>
    </message>
    <message>
        <source>The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the planning can apply: %3. Neither file was changed; ask such a user to open the planning.</source>
        <translation>La pianificazione %1 ha una modifica non completata, conservata in %2 accanto a essa, che solo un utente autorizzato a scrivere la pianificazione può applicare: %3. Nessuno dei due file è stato modificato; chiedere a un tale utente di aprire la pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened, neither with the unfinished change that %2 beside it holds applied to it nor without it. Neither file was changed.</source>
        <translation>Non è possibile aprire la pianificazione %1 né con la modifica non completata contenuta in %2 accanto a essa né senza. Nessuno dei due file è stato modificato.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed.</source>
        <translation>La pianificazione è stata letta con la modifica non completata contenuta in %1 accanto a essa; nessuno dei due file è stato modificato.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens: move %1 away to open it so.</source>
        <translation>La pianificazione è stata letta con la modifica non completata contenuta in %1 accanto a essa; nessuno dei due file è stato modificato. Senza quella modifica la pianificazione si apre: spostare %1 altrove per aprirla così.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was recovered.</source>
        <translation>La pianificazione %1 è stata sostituita da un altro programma durante l&apos;apertura, e non è possibile rimettere al suo posto il file che quel programma vi aveva messo: %2. Quel file è conservato come %3; il nome %1 ora porta alla pianificazione così come è stata recuperata.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: ask %4, its owner, to remove it.</source>
        <translation>La pianificazione %1 è stata aperta con la modifica non completata contenuta in %2 accanto a essa, ma non è possibile rimuovere %2: %3. Non è possibile salvare la pianificazione finché %2 si trova accanto a essa: chiedere a %4, il proprietario, di rimuoverlo.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it.</source>
        <translation>La pianificazione %1 è stata aperta con la modifica non completata contenuta in %2 accanto a essa, ma non è possibile rimuovere %2: %3. Non è possibile salvare la pianificazione finché %2 si trova accanto a essa.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was recovered. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>La pianificazione %1 è stata sostituita da un altro programma durante l&apos;apertura, e il file che quel programma vi aveva messo non può essere né rimesso al suo posto (%2) né conservato a parte (%3): si trova in %4, e il nome %1 ora porta alla pianificazione così come è stata recuperata. Spostare quel file altrove prima che una pianificazione della sua cartella venga di nuovo aperta o salvata, il che lo rimuoverebbe.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; only %3, its owner, can move %2 away: ask them to, then open the planning.</source>
        <translation>Non è possibile aprire la pianificazione %1 con la modifica non completata contenuta in %2 accanto a essa: la modifica potrebbe appartenere a un altro file. Nessuno dei due file è stato modificato; solo %3, il proprietario, può spostare %2 altrove: chiedergli di farlo, poi aprire la pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed.</source>
        <translation>Non è possibile aprire la pianificazione %1 con la modifica non completata contenuta in %2 accanto a essa: la modifica potrebbe appartenere a un altro file. Nessuno dei due file è stato modificato.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens, but only %2, its owner, can move %1 away: ask them to, then open the planning.</source>
        <translation>La pianificazione è stata letta con la modifica non completata contenuta in %1 accanto a essa; nessuno dei due file è stato modificato. Senza quella modifica la pianificazione si apre, ma solo %2, il proprietario, può spostare %1 altrove: chiedergli di farlo, poi aprire la pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a planning that may be written. Neither file was changed; make the planning writable to open it with that change applied.</source>
        <translation>La pianificazione %1 è di sola lettura, e %2 accanto a essa contiene una modifica non completata della pianificazione, che si applica solo a una pianificazione scrivibile. Nessuno dei due file è stato modificato; rendere scrivibile la pianificazione per aprirla con quella modifica applicata.</translation>
    </message>
    <message>
        <source>The path of the file %1 is too long to open: it may be at most %2 bytes long. Move the planning to a folder with a shorter path, or give it a shorter name.</source>
        <translation>Il percorso del file %1 è troppo lungo per aprirlo: può essere lungo al massimo %2 byte. Sposta la pianificazione in una cartella con un percorso più corto, oppure assegnale un nome più corto.</translation>
    </message>
</context>
<context>
    <name>Saving::Saver</name>
    <message>
        <source>Writing document file...</source>
        <translation>Scrittura del file del documento...</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 accanto alla pianificazione %2 è un collegamento, che potrebbe portare i dati della pianificazione in un altro file.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is not a file that this program can use.</source>
        <translation>%1 accanto alla pianificazione %2 non è un file che questo programma può usare.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it. Move that file away, then save again.</source>
        <translation>%1 accanto alla pianificazione %2 contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe. Sposta altrove quel file, poi salva di nuovo.</translation>
    </message>
    <message>
        <source>it is not a planning file, or it was encrypted with another key</source>
        <translation>non è un file di pianificazione, oppure è stato cifrato con un&apos;altra chiave</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: %2.</source>
        <translation>Impossibile salvare la pianificazione %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved.</source>
        <translation>Impossibile salvare la pianificazione %1.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation>Impossibile scrivere nella cartella %1: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be set: %2.</source>
        <translation>Impossibile impostare i permessi di %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only.</source>
        <translation>La pianificazione %1 è di sola lettura.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here.</source>
        <translation>Qualcun altro ha salvato la pianificazione %1 dopo che è stata aperta qui.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>Impossibile leggere la pianificazione %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read: %2.</source>
        <translation>Impossibile leggere la pianificazione %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not hold the saved planning.</source>
        <translation>Il file %1 non contiene la pianificazione salvata.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back.</source>
        <translation>Impossibile rileggere la pianificazione salvata %1.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back: %2.</source>
        <translation>Impossibile rileggere la pianificazione salvata %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is no longer the planning that was opened here: it is another planning, an older copy of it, or no planning at all.</source>
        <translation>Il file %1 non è più la pianificazione aperta qui: è un&apos;altra pianificazione, una sua copia meno recente o non è affatto una pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: its file was overwritten after it was opened here, and the parts of the planning that did not change are gone from it.</source>
        <translation>Impossibile salvare la pianificazione %1: il suo file è stato sovrascritto dopo che è stata aperta qui e le parti della pianificazione che non sono cambiate non vi si trovano più.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the file it was opened from is gone, and the parts of the planning that did not change went with it.</source>
        <translation>Impossibile salvare la pianificazione %1: il file da cui è stata aperta non esiste più e con esso le parti della pianificazione che non sono cambiate.</translation>
    </message>
    <message>
        <source>The planning %1 is not a file that this program can use.</source>
        <translation>La pianificazione %1 non è un file che questo programma può usare.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while saving it)...</source>
        <translation>In attesa di un altro programma che tiene occupata la pianificazione %1 (ad esempio mentre la salva)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while saving it). Try again when it has released it.</source>
        <translation>Un altro programma tiene occupata la pianificazione %1 (ad esempio mentre la salva). Riprova quando l&apos;avrà rilasciata.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it, and only %3, its owner, can move it away: ask them to, then save again.</source>
        <translation>%1 accanto alla pianificazione %2 contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe, e solo %3, il proprietario, può spostarlo altrove: chiedigli di farlo, poi salva di nuovo.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Only someone who may write the folder, such as %4, its owner, can move that file away and save the planning there.</source>
        <translation>Non è possibile salvare la pianificazione %1: non è possibile scrivere nella cartella %2, e %3 accanto alla pianificazione contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe. Solo chi è autorizzato a scrivere nella cartella, ad esempio %4, il proprietario, può spostare quel file e salvare lì la pianificazione.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Make the folder writable, move that file away, then save again.</source>
        <translation>Non è possibile salvare la pianificazione %1: non è possibile scrivere nella cartella %2, e %3 accanto alla pianificazione contiene una modifica non completata, che l&apos;apertura della pianificazione le applicherebbe. Rendere scrivibile la cartella, spostare quel file, poi salvare di nuovo.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was saved here.</source>
        <translation>Qualcun altro ha salvato la pianificazione %1 dopo che è stata aperta qui, e non è possibile rimettere al suo posto il file che ha salvato: %2. Quel file è conservato come %3; il nome %1 ora porta alla pianificazione così come è stata salvata qui.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was saved here. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Qualcun altro ha salvato la pianificazione %1 dopo che è stata aperta qui, e il file che ha salvato non può essere né rimesso al suo posto (%2) né conservato a parte (%3): si trova in %4, e il nome %1 ora porta alla pianificazione così come è stata salvata qui. Spostare quel file altrove prima che una pianificazione della sua cartella venga di nuovo aperta o salvata, il che lo rimuoverebbe.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentController</name>
    <message>
        <source>Order %1 - Approval required</source>
        <translation>Ordine %1 - Approvazione richiesta</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>Ordine %1</translation>
    </message>
    <message>
        <source>Authorizing on the server...</source>
        <translation>Autorizzazione sul server...</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Ricerca di aggiornamenti...</translation>
    </message>
    <message>
        <source>The save of the planning was stopped before it finished: your changes are not saved.</source>
        <translation>Il salvataggio della pianificazione è stato interrotto prima della fine: le tue modifiche non sono salvate.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentUiController</name>
    <message>
        <source>Preparing 3D scene...</source>
        <translation>Preparazione della scena 3D...</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annulla: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Ripeti: %1</translation>
    </message>
</context>
<context>
    <name>ShellUi::Internal::Pages</name>
    <message>
        <source>the instructions for use</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>le istruzioni per l&apos;uso</translation>
    </message>
    <message>
        <source>the technical support page</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la pagina dell&apos;assistenza tecnica</translation>
    </message>
    <message>
        <source>the page for a forgotten password</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la pagina per la password dimenticata</translation>
    </message>
</context>
<context>
    <name>ShellUi::SidePanelController</name>
    <message>
        <source>&lt;b&gt;Abutment&lt;/b&gt;</source>
        <translation>&lt;b&gt;Moncone&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Change the implant</source>
        <translation>Cambia l&apos;impianto</translation>
    </message>
    <message>
        <source>Show or hide the implant</source>
        <translation>Mostra o nascondi l&apos;impianto</translation>
    </message>
    <message>
        <source>Show or hide the fixation screw</source>
        <translation>Mostra o nascondi la vite di fissaggio</translation>
    </message>
</context>
<context>
    <name>ShellUi::TranslationsMenu</name>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
</context>
<context>
    <name>SidePanelCollisionWidget</name>
    <message>
        <source>Collision</source>
        <translation>Collisione</translation>
    </message>
    <message>
        <source>Show or hide the collision</source>
        <translation>Mostra o nascondi la collisione</translation>
    </message>
</context>
<context>
    <name>SidePanelGroupWidget</name>
    <message>
        <source>Group Title</source>
        <translation>Titolo del gruppo</translation>
    </message>
    <message>
        <source>no items</source>
        <translation>nessun elemento</translation>
    </message>
</context>
<context>
    <name>SidePanelImplantWidget</name>
    <message>
        <source>Change implant</source>
        <translation>Cambia impianto</translation>
    </message>
</context>
<context>
    <name>SidePanelMeasurementWidget</name>
    <message>
        <source>Remove the measurement</source>
        <translation>Rimuovi la misurazione</translation>
    </message>
    <message>
        <source>Show or hide the measurement</source>
        <translation>Mostra o nascondi la misurazione</translation>
    </message>
</context>
<context>
    <name>UiCommons::MessageDialog</name>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Domanda</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Messaggio</translation>
    </message>
</context>
<context>
    <name>Utilities::FileReplacement</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>Impossibile scrivere %1: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be written to the disk: %2.</source>
        <translation>Impossibile scrivere %1 sul disco: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>Impossibile leggere %1: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be replaced: %2.</source>
        <translation>Impossibile sostituire %1: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be kept: %2.</source>
        <translation>Impossibile mantenere i permessi di %1: %2.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 non è un file normale.</translation>
    </message>
</context>
<context>
    <name>Utilities::SystemErrors</name>
    <message>
        <source>the disk is full</source>
        <translation>il disco è pieno</translation>
    </message>
    <message>
        <source>the disk space allowed to you is used up</source>
        <translation>lo spazio su disco a te assegnato è esaurito</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permesso negato</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>il disco è di sola lettura</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>il file o la cartella non esiste</translation>
    </message>
    <message>
        <source>a part of its path is not a folder</source>
        <translation>una parte del suo percorso non è una cartella</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>è una cartella</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>il nome è troppo lungo</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>è un collegamento simbolico</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>non è stato possibile leggere o scrivere il disco</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>troppi file sono aperti</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>il file supererebbe la dimensione consentita dal sistema</translation>
    </message>
    <message>
        <source>it is a socket or a device, not a file</source>
        <translation>è un socket o un dispositivo, non un file</translation>
    </message>
    <message>
        <source>the device is not available</source>
        <translation>il dispositivo non è disponibile</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>è in uso</translation>
    </message>
    <message>
        <source>it is busy for the moment</source>
        <translation>è occupato al momento</translation>
    </message>
    <message>
        <source>the operation was interrupted</source>
        <translation>l&apos;operazione è stata interrotta</translation>
    </message>
    <message>
        <source>the network share no longer knows it</source>
        <translation>la condivisione di rete non lo riconosce più</translation>
    </message>
    <message>
        <source>the network share does not answer</source>
        <translation>la condivisione di rete non risponde</translation>
    </message>
    <message>
        <source>the file system does not support this</source>
        <translation>il file system non lo supporta</translation>
    </message>
    <message>
        <source>it lies on another file system</source>
        <translation>si trova su un altro file system</translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation>esiste già</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>la cartella non è vuota</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>la memoria non è sufficiente</translation>
    </message>
    <message>
        <source>it is too large for this system</source>
        <translation>è troppo grande per questo sistema</translation>
    </message>
    <message>
        <source>it has too many links</source>
        <translation>ha troppi collegamenti</translation>
    </message>
    <message>
        <source>the system reports error %1 (%2)</source>
        <translation>il sistema segnala l&apos;errore %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ViewPanes::View2d::View2dController</name>
    <message>
        <source>R</source>
        <comment>orientation: the patient&apos;s right side</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the patient&apos;s left side</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>B</source>
        <comment>orientation: the buccal side</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the lingual side</comment>
        <translation>L</translation>
    </message>
</context>
</TS>
