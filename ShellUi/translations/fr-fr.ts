<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Caution: US Federal law restricts this device to sale by or on the order of a physician or clinician.</source>
        <translation>Attention&#xa0;: la loi fédérale des États-Unis limite la vente de ce dispositif aux médecins ou cliniciens, ou sur leur prescription.</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricant</translation>
    </message>
    <message>
        <source>Date of
manufacture</source>
        <translation>Date de
fabrication</translation>
    </message>
    <message>
        <source>Consult
instruction
for use</source>
        <translation>Consulter
la notice
d&apos;utilisation</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>Authentification requise</translation>
    </message>
    <message>
        <source>The server %1 requires a username and password.</source>
        <translation>Le serveur %1 demande un nom d&apos;utilisateur et un mot de passe.</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Se connecter</translation>
    </message>
</context>
<context>
    <name>AuthorizationWidget</name>
    <message>
        <source>Please log in with your myVANTOREL account</source>
        <translation>Veuillez vous connecter avec votre compte myVANTOREL</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Mot de passe oublié&#xa0;?</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Authorizing...</source>
        <translation>Autorisation en cours...</translation>
    </message>
</context>
<context>
    <name>ChangeImplantDialog</name>
    <message>
        <source>Change Implant</source>
        <translation>Changer d&apos;implant</translation>
    </message>
    <message>
        <source>Product line:</source>
        <translation>Gamme de produits&#xa0;:</translation>
    </message>
    <message>
        <source>Implant model</source>
        <translation>Modèle d&apos;implant</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>When you replace an implant, the VANTOREL Guide design will be deleted because it will no longer fit your planning.</source>
        <translation>Si vous remplacez un implant, la conception du VANTOREL Guide sera supprimée, car elle ne correspondra plus à votre planification.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Changer d&apos;implant</translation>
    </message>
</context>
<context>
    <name>Core::PathProvider</name>
    <message>
        <source>The folder %1 belongs to another user.</source>
        <translation>Le dossier %1 appartient à un autre utilisateur.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 n&apos;est pas un dossier.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2.</source>
        <translation>Le dossier %1 ne peut pas être utilisé&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link of another user.</source>
        <translation>Le dossier %1 est un lien symbolique d&apos;un autre utilisateur.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link to a folder of another user.</source>
        <translation>Le dossier %1 est un lien symbolique vers un dossier d&apos;un autre utilisateur.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to the user %2.</source>
        <translation>Le dossier %1 appartient à l&apos;utilisateur %2.</translation>
    </message>
</context>
<context>
    <name>Core::SingleInstanceController</name>
    <message>
        <source>No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).</source>
        <translation>Aucun dossier d&apos;exécution n&apos;est défini (la variable XDG_RUNTIME_DIR est vide).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Other users may reach the folder %1: its mode is %2.</source>
        <translation>D&apos;autres utilisateurs peuvent accéder au dossier %1&#xa0;: son mode est %2.</translation>
    </message>
    <message>
        <source>The folder %1 has the mode %2 instead of 0700.</source>
        <translation>Le dossier %1 a le mode %2 au lieu de 0700.</translation>
    </message>
    <message>
        <source>The folder %1 lies too deep: the channel&apos;s path in it would be longer than the system allows.</source>
        <translation>Le dossier %1 est trop profond&#xa0;: le chemin du canal qu&apos;il contiendrait dépasserait la longueur admise par le système.</translation>
    </message>
    <message>
        <source>The channel could not be opened in the folder %1.</source>
        <translation>Le canal n&apos;a pas pu être ouvert dans le dossier %1.</translation>
    </message>
    <message>
        <source>The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.</source>
        <translation>Le dossier d&apos;exécution %1 n&apos;est pas un chemin absolu (la variable XDG_RUNTIME_DIR), il n&apos;est donc pas utilisé.</translation>
    </message>
</context>
<context>
    <name>EditorApp</name>
    <message>
        <source>The running %1 did not answer, so this request was not handed to it.

It may be busy: wait a moment and try again. If it does not respond at all, close it and start %1 again.</source>
        <translation>Le %1 en cours d&apos;exécution n&apos;a pas répondu&#xa0;; cette demande ne lui a donc pas été transmise.

Il est peut-être occupé&#xa0;: patientez un instant et réessayez. S&apos;il ne répond pas du tout, fermez-le et relancez %1.</translation>
    </message>
    <message>
        <source>The arguments are too long to hand to the running %1.</source>
        <translation>Les arguments sont trop longs pour être transmis au %1 en cours d&apos;exécution.</translation>
    </message>
    <message>
        <source>%1 cannot start</source>
        <translation>%1 ne peut pas démarrer</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 cannot start: it cannot keep its files in folders of its own.</source>
        <translation>%1 ne peut pas démarrer&#xa0;: il ne peut pas conserver ses fichiers dans des dossiers qui lui soient propres.</translation>
    </message>
    <message>
        <source>%1 does not use a folder that another user made, nor a link that another user made or that leads to another user&apos;s folder: that user could read what %1 keeps there, or replace it.</source>
        <translation>%1 n&apos;utilise ni un dossier créé par un autre utilisateur, ni un lien créé par un autre utilisateur ou menant au dossier d&apos;un autre utilisateur&#xa0;: cet utilisateur pourrait lire ce que %1 y conserve, ou le remplacer.</translation>
    </message>
    <message>
        <source>Remove or rename each entry named above, for example by adding &quot;.old&quot; to its name, then start %1 again: it makes its folders anew, for you alone.</source>
        <translation>Supprimez ou renommez chaque élément cité ci-dessus, par exemple en ajoutant «&#xa0;.old&#xa0;» à son nom, puis relancez %1&#xa0;: il recrée ses dossiers, pour vous seul.</translation>
    </message>
    <message>
        <source>%1 cannot start: its log cannot be written: %2.

Check that you may write to your data folder and that it has room, then start %1 again.</source>
        <translation>%1 ne peut pas démarrer&#xa0;: son journal ne peut pas être écrit&#xa0;: %2.

Vérifiez que vous pouvez écrire dans votre dossier de données et qu&apos;il reste de la place, puis relancez %1.</translation>
    </message>
    <message>
        <source>%1 was started by another user than the one these folders belong to, with that user&apos;s home, as sudo -E or su without &quot;-&quot; do. It makes nothing there, since that user could not use it afterwards. Start %1 as the user named above.</source>
        <translation>%1 a été lancé par un autre utilisateur que celui à qui appartiennent ces dossiers, avec le dossier personnel de cet utilisateur, comme le font sudo -E ou su sans «&#xa0;-&#xa0;». Il n&apos;y crée rien, car cet utilisateur ne pourrait pas l&apos;utiliser ensuite. Lancez %1 en tant que l&apos;utilisateur cité ci-dessus.</translation>
    </message>
    <message>
        <source>%1 cannot start: it found no folder of your own for the channel through which a running %1 takes the requests of a second start:

%2</source>
        <translation>%1 ne peut pas démarrer&#xa0;: aucun dossier qui vous soit propre n&apos;a été trouvé pour le canal par lequel un %1 en cours d&apos;exécution reçoit les demandes d&apos;un second démarrage&#xa0;:

%2</translation>
    </message>
    <message>
        <source>Give a folder that is open to others or has another mode than 0700 the mode 0700 (in a terminal: chmod 700 and the folder).</source>
        <translation>Donnez le mode 0700 à un dossier ouvert aux autres ou dont le mode n&apos;est pas 0700 (dans un terminal&#xa0;: chmod 700 suivi du dossier).</translation>
    </message>
    <message>
        <source>Remove or rename what another user made and what stands in a folder&apos;s place.</source>
        <translation>Supprimez ou renommez ce qu&apos;un autre utilisateur a créé et ce qui occupe la place d&apos;un dossier.</translation>
    </message>
    <message>
        <source>Make each folder named above that does not exist.</source>
        <translation>Créez chaque dossier cité ci-dessus qui n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Then start %1 again.</source>
        <translation>Relancez ensuite %1.</translation>
    </message>
</context>
<context>
    <name>ImplantCatalog::ChangeImplantController</name>
    <message>
        <source>Loading implants...</source>
        <translation>Chargement des implants...</translation>
    </message>
    <message>
        <source>Loading implant model...</source>
        <translation>Chargement du modèle d&apos;implant...</translation>
    </message>
    <message>
        <source>No Implants library service is configured, so no connection was attempted.</source>
        <translation>Aucun service de bibliothèque d&apos;implants n&apos;est configuré&#xa0;; aucune connexion n&apos;a donc été tentée.</translation>
    </message>
</context>
<context>
    <name>ImplantTile</name>
    <message>
        <source>no preview</source>
        <translation>aucun aperçu</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Approve and upload changes in planning to myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Approuver les modifications de la planification et les envoyer vers myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Approve &amp;&amp; Upload</source>
        <translation>Approuver &amp;&amp; envoyer</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Revert ALL local changes in planning and open version from myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Annuler TOUTES les modifications locales de la planification et ouvrir la version de myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Revert Changes</source>
        <translation>Annuler les modifications</translation>
    </message>
    <message>
        <source>Save locally for later review</source>
        <translation>Enregistrer localement pour un examen ultérieur</translation>
    </message>
    <message>
        <source>Save Locally</source>
        <translation>Enregistrer localement</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Change view layout</source>
        <translation>Changer la disposition des vues</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vue</translation>
    </message>
    <message>
        <source>Select tool</source>
        <translation>Outil de sélection</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Zoom tool</source>
        <translation>Outil de zoom</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Pan tool</source>
        <translation>Outil de déplacement</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Rotate tool</source>
        <translation>Outil de rotation</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>Measure distance</source>
        <translation>Mesurer une distance</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Mesurer</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Compte utilisateur</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Show help information</source>
        <translation>Afficher l&apos;aide</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Welcome to VANTOREL Editor!</source>
        <translation>Bienvenue dans VANTOREL Editor&#xa0;!</translation>
    </message>
    <message>
        <source>This is a desktop application to review, edit and approve a planning proposal prepared by our VANTOREL technicians.</source>
        <translation>Cette application de bureau permet d&apos;examiner, de modifier et d&apos;approuver une proposition de planification préparée par nos techniciens VANTOREL.</translation>
    </message>
    <message>
        <source>Go to the %1 website, choose the planning proposal you would like to review and it will be opened automatically in VANTOREL Editor.</source>
        <translation>Rendez-vous sur le site %1 et choisissez la proposition de planification à examiner&#xa0;: elle s&apos;ouvrira automatiquement dans VANTOREL Editor.</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>Ouvrir %1</translation>
    </message>
    <message>
        <source>Browse your computer to open a previously archived planning.</source>
        <translation>Parcourez votre ordinateur pour ouvrir une planification archivée.</translation>
    </message>
    <message>
        <source>Open archived planning</source>
        <translation>Ouvrir une planification archivée</translation>
    </message>
    <message>
        <source>Continue planning review for order &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</source>
        <translation>Poursuivre l&apos;examen de la planification de la commande &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</translation>
    </message>
    <message>
        <source>Open recent planning</source>
        <translation>Ouvrir la planification récente</translation>
    </message>
    <message>
        <source>* Planning saved with your local changes.</source>
        <translation>* Planification enregistrée avec vos modifications locales.</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Ouverture de la planification...</translation>
    </message>
    <message>
        <source>Loading objects...</source>
        <translation>Chargement des objets...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Switch to view preset Implants</source>
        <translation>Passer au préréglage d&apos;affichage «&#xa0;Implants&#xa0;»</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implants</translation>
    </message>
    <message>
        <source>Switch to view preset Esthetics</source>
        <translation>Passer au préréglage d&apos;affichage «&#xa0;Esthétique&#xa0;»</translation>
    </message>
    <message>
        <source>Esthetics</source>
        <translation>Esthétique</translation>
    </message>
    <message>
        <source>Switch to view preset VANTOREL Guide</source>
        <translation>Passer au préréglage d&apos;affichage «&#xa0;VANTOREL Guide&#xa0;»</translation>
    </message>
    <message>
        <source>VANTOREL Guide</source>
        <translation>VANTOREL Guide</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by axial slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passer à la vue 3D coupée par la coupe axiale&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Axial</source>
        <translation>Axiale</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by cross-sectional slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passer à la vue 3D coupée par la coupe transversale&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Cross-sectional</source>
        <translation>Transversale</translation>
    </message>
    <message>
        <source>Brightness Tool</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast Tool</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Instructions for Use</source>
        <translation>Mode d&apos;emploi</translation>
    </message>
    <message>
        <source>Contact Technical Support</source>
        <translation>Contacter l&apos;assistance technique</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>3D + Cross-sectional</source>
        <translation>3D + Transversale</translation>
    </message>
    <message>
        <source>3D + Axial</source>
        <translation>3D + Axiale</translation>
    </message>
    <message>
        <source>Axial + Cross-sectional</source>
        <translation>Axiale + Transversale</translation>
    </message>
    <message>
        <source>3D model</source>
        <translation>Modèle 3D</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panoramique</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement2dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>ajout de la mesure «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement3dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>ajout de la mesure «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>Network::ChunkedUploadRequestHandler</name>
    <message>
        <source>No device to upload</source>
        <translation>Aucune source de données à envoyer</translation>
    </message>
</context>
<context>
    <name>Network::FileRequestHandler</name>
    <message>
        <source>Cannot %1 the local file &quot;%2&quot;: %3</source>
        <translation>Impossible d&apos;effectuer l&apos;opération «&#xa0;%1&#xa0;» sur le fichier local «&#xa0;%2&#xa0;»&#xa0;: %3</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>c&apos;est un lien symbolique</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>il appartient à un autre utilisateur</translation>
    </message>
</context>
<context>
    <name>Network::RequestHandler</name>
    <message>
        <source>A request of this handler is already running</source>
        <translation>Une requête de ce gestionnaire est déjà en cours</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Opération annulée</translation>
    </message>
    <message>
        <source>Only https may be used for host &quot;%1&quot;</source>
        <translation>Seul https est autorisé pour l&apos;hôte «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Unknown request method</source>
        <translation>Méthode de requête inconnue</translation>
    </message>
    <message>
        <source>The reply&apos;s content type &quot;%1&quot; is not &quot;%2&quot;</source>
        <translation>Le type de contenu «&#xa0;%1&#xa0;» de la réponse n&apos;est pas «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, and this request follows no redirects</source>
        <translation>La réponse redirige vers «&#xa0;%1&#xa0;», mais cette requête ne suit aucune redirection</translation>
    </message>
    <message>
        <source>The reply redirects to an invalid address</source>
        <translation>La réponse redirige vers une adresse non valide</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Trop de redirections</translation>
    </message>
    <message>
        <source>The redirect to host &quot;%1&quot; over &quot;%2&quot; is not allowed</source>
        <translation>La redirection vers l&apos;hôte «&#xa0;%1&#xa0;» via «&#xa0;%2&#xa0;» n&apos;est pas autorisée</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, where the request&apos;s body cannot be sent again</source>
        <translation>La réponse redirige vers «&#xa0;%1&#xa0;», où le corps de la requête ne peut pas être renvoyé</translation>
    </message>
    <message>
        <source>Cannot take the reply</source>
        <translation>Impossible de récupérer la réponse</translation>
    </message>
    <message>
        <source>The reply is a redirect (HTTP %1) that was not followed</source>
        <translation>La réponse est une redirection (HTTP %1) qui n&apos;a pas été suivie</translation>
    </message>
    <message>
        <source>The transfer timed out: no data for %1 s</source>
        <translation>Délai de transfert dépassé&#xa0;: aucune donnée pendant %1 s</translation>
    </message>
    <message>
        <source>Cannot end the request</source>
        <translation>Impossible de terminer la requête</translation>
    </message>
</context>
<context>
    <name>NotificationWidget</name>
    <message>
        <source>Backgound operation...</source>
        <translation>Opération en arrière-plan...</translation>
    </message>
</context>
<context>
    <name>OrderApprovedDialog</name>
    <message>
        <source>The planning has been successfully approved.</source>
        <translation>La planification a bien été approuvée.</translation>
    </message>
    <message>
        <source>  Go to myVANTOREL  </source>
        <translation>  Aller sur myVANTOREL  </translation>
    </message>
    <message>
        <source>You will receive an e-mail about the status of your order.</source>
        <translation>Vous recevrez un e-mail concernant le statut de votre commande.</translation>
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
        <translation>Récupération des informations sur la planification...</translation>
    </message>
    <message>
        <source>Downloading the planning...</source>
        <translation>Téléchargement de la planification...</translation>
    </message>
    <message>
        <source>Uploading the planning...</source>
        <translation>Envoi de la planification...</translation>
    </message>
    <message>
        <source>Approving the planning...</source>
        <translation>Approbation de la planification...</translation>
    </message>
    <message>
        <source>Synchronizing data with the server...</source>
        <translation>Synchronisation des données avec le serveur...</translation>
    </message>
</context>
<context>
    <name>ProductInformation</name>
    <message>
        <source>The instructions for use are available in electronic form at &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</source>
        <translation>Le mode d&apos;emploi est disponible sous forme électronique à l&apos;adresse &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Copyright Vantorel Software. All rights reserved.</source>
        <translation>Copyright Vantorel Software. Tous droits réservés.</translation>
    </message>
    <message>
        <source>A guided treatment needs the surgical instruments that match the planned implants and the guide: drills, drill stops and the implant drivers of each implant system.</source>
        <translation>Un traitement guidé nécessite les instruments chirurgicaux adaptés aux implants planifiés et au guide&#xa0;: forets, butées de forage et tournevis d&apos;implant de chaque système implantaire.</translation>
    </message>
    <message>
        <source>Please go to myVANTOREL to choose the instruments for this case.</source>
        <translation>Rendez-vous sur myVANTOREL pour choisir les instruments de ce cas.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer maintenant</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Please enter your username and password.</source>
        <translation>Veuillez saisir votre nom d&apos;utilisateur et votre mot de passe.</translation>
    </message>
    <message>
        <source>There is no connection to the server. Please check your internet connection and try again.</source>
        <translation>Aucune connexion au serveur. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>Authorization rejected by the server. Please try again later.</source>
        <translation>Le serveur a refusé l&apos;autorisation. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>The username or password is incorrect. Please try again.</source>
        <translation>Le nom d&apos;utilisateur ou le mot de passe est incorrect. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>change &quot;%1&quot;</source>
        <translation>modifier «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>supprimer l&apos;élément</translation>
    </message>
    <message>
        <source>delete measurement &quot;%1&quot;</source>
        <translation>supprimer la mesure «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>delete implant &quot;%1&quot;</source>
        <translation>supprimer l&apos;implant «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>delete &quot;%1&quot;</source>
        <translation>supprimer «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>delete VANTOREL Guide &quot;%1&quot;</source>
        <translation>supprimer le VANTOREL Guide «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>add item</source>
        <translation>ajouter un élément</translation>
    </message>
    <message>
        <source>add &quot;%1&quot;</source>
        <translation>ajouter «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>move measurement point of &quot;%1&quot;</source>
        <translation>déplacer un point de la mesure «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>set opacity for &quot;%1&quot;</source>
        <translation>régler l&apos;opacité de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer fit your planning.&lt;br&gt;&lt;br&gt;Are you sure you want to continue?</source>
        <translation>Si vous ajustez les implants, la conception du VANTOREL Guide sera supprimée, car elle ne correspondra plus à votre planification.&lt;br&gt;&lt;br&gt;Voulez-vous vraiment continuer&#xa0;?</translation>
    </message>
    <message>
        <source>Continue editing</source>
        <translation>Continuer la modification</translation>
    </message>
    <message>
        <source>transform &quot;%1&quot;</source>
        <translation>transformer «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>show &quot;%1&quot;</source>
        <translation>afficher «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>hide &quot;%1&quot;</source>
        <translation>masquer «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>add objects</source>
        <translation>ajouter des objets</translation>
    </message>
    <message>
        <source>show objects</source>
        <translation>afficher les objets</translation>
    </message>
    <message>
        <source>hide objects</source>
        <translation>masquer les objets</translation>
    </message>
    <message>
        <source>Collisions</source>
        <translation>Collisions</translation>
    </message>
    <message>
        <source>no collisions are present</source>
        <translation>aucune collision</translation>
    </message>
    <message>
        <source>Show or hide collisions</source>
        <translation>Afficher ou masquer les collisions</translation>
    </message>
    <message>
        <source>Collision</source>
        <translation>Collision</translation>
    </message>
    <message>
        <source>%1 is too close to nerve</source>
        <translation>%1 est trop proche du nerf</translation>
    </message>
    <message>
        <source>%1 is too close to %2</source>
        <translation>%1 est trop proche de %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Implant %2</source>
        <translation>&lt;b&gt;Espaces prothétiques&lt;/b&gt; en collision&#xa0;: implant %1 et implant %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Espaces prothétiques&lt;/b&gt; en collision&#xa0;: implant %1 et vis de fixation %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Implant %2</source>
        <translation>&lt;b&gt;Espaces prothétiques&lt;/b&gt; en collision&#xa0;: vis de fixation %1 et implant %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Espaces prothétiques&lt;/b&gt; en collision&#xa0;: vis de fixation %1 et vis de fixation %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may change.&lt;br&gt;&lt;br&gt;Do you want to change to a VANTOREL Pilot Guide?</source>
        <translation>L&apos;implant sélectionné est destiné à être utilisé avec le VANTOREL Pilot Guide. Notez que le prix du VANTOREL Guide peut changer.&lt;br&gt;&lt;br&gt;Voulez-vous passer à un VANTOREL Pilot Guide&#xa0;?</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Changer d&apos;implant</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot connect to the Implants library.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne parvient pas à se connecter à la bibliothèque d&apos;implants.&lt;br&gt;&lt;br&gt;Vérifiez votre connexion Internet ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The implant manufacturer no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>Le fabricant de l&apos;implant n&apos;existe plus dans la bibliothèque d&apos;implants.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt; pour changer l&apos;implant.</translation>
    </message>
    <message>
        <source>The implant product line no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>La gamme de produits de l&apos;implant n&apos;existe plus dans la bibliothèque d&apos;implants.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt; pour changer l&apos;implant.</translation>
    </message>
    <message>
        <source>This Implant cannot be used because there is no realistic representation in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to use the implant.</source>
        <translation>Cet implant ne peut pas être utilisé, car la bibliothèque d&apos;implants n&apos;en contient pas de représentation réaliste.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt; pour utiliser cet implant.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas changer l&apos;implant.&lt;br&gt;&lt;br&gt;Vérifiez votre connexion Internet ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant. The implant file contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas changer l&apos;implant. Le fichier de l&apos;implant contient des données non valides.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Updating the Implants library...</source>
        <translation>Mise à jour de la bibliothèque d&apos;implants...</translation>
    </message>
    <message>
        <source>The Implants library updating failed!</source>
        <translation>La mise à jour de la bibliothèque d&apos;implants a échoué&#xa0;!</translation>
    </message>
    <message>
        <source>rotate &quot;%1&quot;</source>
        <translation>faire pivoter «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>translate &quot;%1&quot;</source>
        <translation>déplacer «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Reading the planning...</source>
        <translation>Lecture de la planification...</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification. Le serveur a refusé la demande.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. An&amp;nbsp;internal&amp;nbsp;error&amp;nbsp;occurred.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification. Une&amp;nbsp;erreur&amp;nbsp;interne&amp;nbsp;s&apos;est&amp;nbsp;produite.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains images with variable slice distance.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification. La planification contient des images dont l&apos;espacement des coupes varie.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification. La planification contient des données non valides.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The connection to the server was interrupted.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas télécharger la planification. La connexion au serveur a été interrompue.&lt;br&gt;&lt;br&gt;Vérifiez votre connexion Internet et réessayez, ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas télécharger la planification. Le serveur a refusé la demande.&lt;br&gt;&lt;br&gt;Réessayez plus tard ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning.&lt;br&gt;&lt;br&gt;Please check available space on your hard drive or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas télécharger la planification.&lt;br&gt;&lt;br&gt;Vérifiez l&apos;espace disponible sur votre disque dur ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. An internal error occurred.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas télécharger la planification. Une erreur interne s&apos;est produite.&lt;br&gt;&lt;br&gt;Réessayez plus tard ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has modifications on your computer.&lt;br&gt;&lt;br&gt;Do you want to cancel ALL your changes and open the planning proposal from our VANTOREL technician?</source>
        <translation>La planification comporte des modifications sur votre ordinateur.&lt;br&gt;&lt;br&gt;Voulez-vous annuler TOUTES vos modifications et ouvrir la proposition de planification de notre technicien VANTOREL&#xa0;?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save changes to the planning locally on your computer.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas enregistrer les modifications de la planification sur votre ordinateur.&lt;br&gt;&lt;br&gt;Réessayez ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has been modified.&lt;br&gt;&lt;br&gt;Do you want to save your changes locally on your computer?</source>
        <translation>La planification a été modifiée.&lt;br&gt;&lt;br&gt;Voulez-vous enregistrer vos modifications localement sur votre ordinateur&#xa0;?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server is unavailable.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas approuver ni envoyer la planification. Le serveur n&apos;est pas disponible.&lt;br&gt;&lt;br&gt;Vérifiez votre connexion Internet et réessayez, ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas approuver ni envoyer la planification. Le serveur a refusé la demande.&lt;br&gt;&lt;br&gt;Réessayez plus tard ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the application.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas approuver ni envoyer la planification. Une erreur interne s&apos;est produite dans l&apos;application.&lt;br&gt;&lt;br&gt;Réessayez ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has already been approved.&lt;br&gt;&lt;br&gt;Please go to &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; and check the status of your order.</source>
        <translation>La planification a déjà été approuvée.&lt;br&gt;&lt;br&gt;Rendez-vous sur &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; pour vérifier le statut de votre commande.</translation>
    </message>
    <message>
        <source>You are going to approve the current planning.&lt;br&gt;&lt;br&gt;This action will send it to Guide Production and cannot be cancelled when approval process is finished.&lt;br&gt;&lt;br&gt;Do you want to continue?</source>
        <translation>Vous êtes sur le point d&apos;approuver la planification actuelle.&lt;br&gt;&lt;br&gt;Elle sera alors envoyée en production du guide, et cette action ne pourra plus être annulée une fois l&apos;approbation terminée.&lt;br&gt;&lt;br&gt;Voulez-vous continuer&#xa0;?</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Approuver</translation>
    </message>
    <message>
        <source>The approval is in progress.&lt;br&gt;If you close the application the upload will be canceled and the order will not be approved.&lt;br&gt;&lt;br&gt;Do you want to close the application?</source>
        <translation>L&apos;approbation est en cours.&lt;br&gt;Si vous fermez l&apos;application, l&apos;envoi sera annulé et la commande ne sera pas approuvée.&lt;br&gt;&lt;br&gt;Voulez-vous fermer l&apos;application&#xa0;?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Ouverture de la planification...</translation>
    </message>
    <message>
        <source>Saving the planning...</source>
        <translation>Enregistrement de la planification...</translation>
    </message>
    <message>
        <source>The upload is in progress. The planning will be approved when upload is finished.</source>
        <translation>L&apos;envoi est en cours. La planification sera approuvée une fois l&apos;envoi terminé.</translation>
    </message>
    <message>
        <source>The planning contains invalid panoramic curve. Panoramic and Cross-sectional views will be disabled.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>La planification contient une courbe panoramique non valide. Les vues panoramique et transversale seront désactivées.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Open Archived Planning</source>
        <translation>Ouvrir une planification archivée</translation>
    </message>
    <message>
        <source>VANTOREL files (*.%1)</source>
        <translation>Fichiers VANTOREL (*.%1)</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implants</translation>
    </message>
    <message>
        <source>no implants are present</source>
        <translation>aucun implant</translation>
    </message>
    <message>
        <source>Show or hide implants and fixation screws</source>
        <translation>Afficher ou masquer les implants et les vis de fixation</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>no measurements are present</source>
        <translation>aucune mesure</translation>
    </message>
    <message>
        <source>Show or hide measurements</source>
        <translation>Afficher ou masquer les mesures</translation>
    </message>
    <message>
        <source>You need to restart VANTOREL Editor before the language change will take effect.

Do you want to restart now?</source>
        <translation>Vous devez redémarrer VANTOREL Editor pour que le changement de langue prenne effet.

Voulez-vous redémarrer maintenant&#xa0;?</translation>
    </message>
    <message>
        <source>An Error has occurred during translation change.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Une erreur s&apos;est produite lors du changement de langue.&lt;br&gt;&lt;br&gt;Veuillez &lt;a href=&apos;%1&apos;&gt;contacter&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot be launched. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas démarrer. Le système graphique ne répond pas à la configuration minimale requise.&lt;br&gt;&lt;br&gt;Mettez à jour les pilotes de votre carte graphique ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor will be terminated. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor va se fermer. Le système graphique ne répond pas à la configuration minimale requise.&lt;br&gt;&lt;br&gt;Mettez à jour les pilotes de votre carte graphique ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Archived Planning %1</source>
        <translation>Planification archivée %1</translation>
    </message>
    <message>
        <source>The archived planning is opened in read only mode.</source>
        <translation>La planification archivée est ouverte en lecture seule.</translation>
    </message>
    <message>
        <source>DEMO %1</source>
        <translation>DÉMO %1</translation>
    </message>
    <message>
        <source>Try VANTOREL Editor by using our DEMO planning.&lt;br&gt;&lt;br&gt;Please, be aware that it is not possible to save changes, upload to </source>
        <translation>Essayez VANTOREL Editor avec notre planification de DÉMO.&lt;br&gt;&lt;br&gt;Veuillez noter qu&apos;il n&apos;est pas possible d&apos;enregistrer les modifications, de les envoyer vers </translation>
    </message>
    <message>
        <source> and receive the VANTOREL Guide for this DEMO planning.</source>
        <translation> ni de recevoir le VANTOREL Guide pour cette planification de DÉMO.</translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation>Mesure %1</translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation>Aucun fichier n&apos;a été indiqué.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Le fichier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>Le fichier %1 ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a planning file.</source>
        <translation>%1 est un dossier, pas un fichier de planification.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>Le fichier %1 est vide.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The link or the command line does not name a valid order.&lt;br&gt;&lt;br&gt;Please open the planning again from &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification. Le lien ou la ligne de commande n&apos;indique aucune commande valide.&lt;br&gt;&lt;br&gt;Veuillez rouvrir la planification depuis &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The file %1 is not a planning file, or it was encrypted with another key.</source>
        <translation>Le fichier %1 n&apos;est pas un fichier de planification, ou il a été chiffré avec une autre clé.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be used safely.&lt;br&gt;&lt;br&gt;Please have the folder named below checked, then start VANTOREL Editor again, or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor ne peut pas télécharger la planification. Le dossier des planifications sur votre ordinateur ne peut pas être utilisé en toute sécurité.&lt;br&gt;&lt;br&gt;Faites vérifier le dossier indiqué ci-dessous, puis redémarrez VANTOREL Editor, ou &lt;a href=&apos;%1&apos;&gt;contactez&amp;nbsp;notre&amp;nbsp;équipe&amp;nbsp;d&apos;assistance&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>%1 beside the planning is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 à côté de la planification est un lien, qui pourrait mener les données de la planification vers un autre fichier.</translation>
    </message>
    <message>
        <source>%1 beside the planning is not a file that this program can use.</source>
        <translation>%1 à côté de la planification n&apos;est pas un fichier que ce programme peut utiliser.</translation>
    </message>
    <message>
        <source>Someone else has saved this planning since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace their version with yours? Theirs stays in the planning&apos;s history. If you cancel, your changes stay here, not saved.</source>
        <translation>Quelqu&apos;un d&apos;autre a enregistré cette planification depuis que vous l&apos;avez ouverte.&lt;br&gt;&lt;br&gt;Voulez-vous remplacer sa version par la vôtre&#xa0;? La sienne reste dans l&apos;historique de la planification. Si vous annulez, vos modifications restent ici, non enregistrées.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>No sign-in service is configured, so no connection was attempted.</source>
        <translation>Aucun service de connexion n&apos;est configuré&#xa0;; aucune connexion n&apos;a donc été tentée.</translation>
    </message>
    <message>
        <source>The file of this planning has been replaced by another file since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace that file with your planning? That file is then discarded. If you cancel, your changes stay here, not saved.</source>
        <translation>Le fichier de cette planification a été remplacé par un autre fichier depuis que vous l&apos;avez ouverte.&lt;br&gt;&lt;br&gt;Voulez-vous remplacer ce fichier par votre planification&#xa0;? Ce fichier est alors supprimé. Si vous annulez, vos modifications restent ici, non enregistrées.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and the parts of the planning that you did not change are gone from it.&lt;br&gt;&lt;br&gt;Your changes stay here, not saved.</source>
        <translation>VANTOREL Editor ne peut pas enregistrer la planification&#xa0;: son fichier a été écrasé depuis que vous l&apos;avez ouverte, et les parties de la planification que vous n&apos;avez pas modifiées n&apos;y figurent plus.&lt;br&gt;&lt;br&gt;Vos modifications restent ici, non enregistrées.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copies that an earlier opening kept of a planning in this folder as it was lie beside it: %1.</source>
        <translation>À côté d&apos;elle se trouvent des copies d&apos;une planification de ce dossier telle qu&apos;elle était, conservées par une ouverture précédente&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>La planification %1 ne peut pas être lue.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1 and the unfinished change that lay beside it in %2.</source>
        <translation>Une ouverture précédente a conservé la planification telle qu&apos;elle était dans %1 et la modification inachevée qui se trouvait à côté d&apos;elle dans %2.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1.</source>
        <translation>Une ouverture précédente a conservé la planification telle qu&apos;elle était dans %1.</translation>
    </message>
    <message>
        <source>An earlier opening kept the unfinished change that lay beside the planning in %1.</source>
        <translation>Une ouverture précédente a conservé dans %1 la modification inachevée qui se trouvait à côté de la planification.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while opening or saving it)...</source>
        <translation>Attente d&apos;un autre programme qui occupe la planification %1 (par exemple pendant qu&apos;il l&apos;ouvre ou l&apos;enregistre)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while opening or saving it). Try again when it has released it.</source>
        <translation>Un autre programme occupe la planification %1 (par exemple pendant qu&apos;il l&apos;ouvre ou l&apos;enregistre). Réessayez lorsqu&apos;il l&apos;aura libérée.</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy to apply it to can be made beside the planning. %2</source>
        <translation>%1 à côté de la planification contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait, et aucune copie à laquelle l&apos;appliquer ne peut être créée à côté de la planification. %2</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and the folder %2, where it is applied to a copy first, cannot be written: %3.</source>
        <translation>%1 à côté de la planification contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait, et le dossier %2, où elle est d&apos;abord appliquée à une copie, ne peut pas être écrit&#xa0;: %3.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 ne peut pas être écrit&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; move %2 away to open the planning.</source>
        <translation>La planification %1 ne peut pas être ouverte avec la modification inachevée que contient %2 à côté d&apos;elle&#xa0;: la modification appartient peut-être à un autre fichier. Aucun des deux fichiers n&apos;a été modifié&#xa0;; déplacez %2 ailleurs pour ouvrir la planification.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened. Open it again.</source>
        <translation>La planification %1 a été remplacée par un autre programme pendant son ouverture. Ouvrez-la à nouveau.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning now.</source>
        <translation>VANTOREL Editor ne peut pas ouvrir la planification pour le moment.</translation>
    </message>
    <message>
        <source>No program on this computer can open %1 at %2.</source>
        <translation>Aucun programme de cet ordinateur ne peut ouvrir %1 à l&apos;adresse %2.</translation>
    </message>
    <message>
        <source>No address is configured for %1, so nothing was opened.</source>
        <translation>Aucune adresse n&apos;est configurée pour %1&#xa0;; rien n&apos;a donc été ouvert.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the planning, cannot be read: %3.</source>
        <translation>La planification %1 ne peut pas être ouverte&#xa0;: %2 à côté d&apos;elle, qui contient peut-être une modification inachevée de la planification, ne peut pas être lu&#xa0;: %3.</translation>
    </message>
    <message>
        <source>Applying it needs %1 of free space in %2, as much as the planning and its journal take together; %3 are free there.</source>
        <translation>L&apos;appliquer nécessite %1 d&apos;espace libre dans %2, autant que la planification et son journal en occupent ensemble&#xa0;; %3 y sont libres.</translation>
    </message>
    <message>
        <source>The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the planning can apply: %3. Neither file was changed; ask such a user to open the planning.</source>
        <translation>La planification %1 a une modification inachevée, conservée dans %2 à côté d&apos;elle, que seul un utilisateur autorisé à écrire la planification peut appliquer&#xa0;: %3. Aucun des deux fichiers n&apos;a été modifié&#xa0;; demandez à un tel utilisateur d&apos;ouvrir la planification.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened, neither with the unfinished change that %2 beside it holds applied to it nor without it. Neither file was changed.</source>
        <translation>La planification %1 ne peut être ouverte ni avec la modification inachevée que contient %2 à côté d&apos;elle, ni sans elle. Aucun des deux fichiers n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed.</source>
        <translation>La planification a été lue avec la modification inachevée que contient %1 à côté d&apos;elle&#xa0;; aucun des deux fichiers n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens: move %1 away to open it so.</source>
        <translation>La planification a été lue avec la modification inachevée que contient %1 à côté d&apos;elle&#xa0;; aucun des deux fichiers n&apos;a été modifié. Sans cette modification, la planification s&apos;ouvre&#xa0;: déplacez %1 ailleurs pour l&apos;ouvrir ainsi.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was recovered.</source>
        <translation>La planification %1 a été remplacée par un autre programme pendant son ouverture, et le fichier que ce programme y avait placé ne peut pas être remis en place&#xa0;: %2. Ce fichier est conservé sous le nom %3&#xa0;; le nom %1 mène désormais à la planification telle qu&apos;elle a été récupérée.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: ask %4, its owner, to remove it.</source>
        <translation>La planification %1 a été ouverte avec la modification inachevée que contenait %2 à côté d&apos;elle, mais %2 ne peut pas être supprimé&#xa0;: %3. La planification ne peut pas être enregistrée tant que %2 se trouve à côté d&apos;elle&#xa0;: demandez à %4, son propriétaire, de le supprimer.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it.</source>
        <translation>La planification %1 a été ouverte avec la modification inachevée que contenait %2 à côté d&apos;elle, mais %2 ne peut pas être supprimé&#xa0;: %3. La planification ne peut pas être enregistrée tant que %2 se trouve à côté d&apos;elle.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was recovered. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>La planification %1 a été remplacée par un autre programme pendant son ouverture, et le fichier que ce programme y avait placé ne peut être ni remis en place (%2) ni conservé à part (%3)&#xa0;: il se trouve dans %4, et le nom %1 mène désormais à la planification telle qu&apos;elle a été récupérée. Déplacez ce fichier ailleurs avant qu&apos;une planification de son dossier soit de nouveau ouverte ou enregistrée, ce qui le supprimerait.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; only %3, its owner, can move %2 away: ask them to, then open the planning.</source>
        <translation>La planification %1 ne peut pas être ouverte avec la modification inachevée que contient %2 à côté d&apos;elle&#xa0;: la modification appartient peut-être à un autre fichier. Aucun des deux fichiers n&apos;a été modifié&#xa0;; seul %3, son propriétaire, peut déplacer %2&#xa0;: demandez-le-lui, puis ouvrez la planification.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed.</source>
        <translation>La planification %1 ne peut pas être ouverte avec la modification inachevée que contient %2 à côté d&apos;elle&#xa0;: la modification appartient peut-être à un autre fichier. Aucun des deux fichiers n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens, but only %2, its owner, can move %1 away: ask them to, then open the planning.</source>
        <translation>La planification a été lue avec la modification inachevée que contient %1 à côté d&apos;elle&#xa0;; aucun des deux fichiers n&apos;a été modifié. Sans cette modification, la planification s&apos;ouvre, mais seul %2, son propriétaire, peut déplacer %1&#xa0;: demandez-le-lui, puis ouvrez la planification.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a planning that may be written. Neither file was changed; make the planning writable to open it with that change applied.</source>
        <translation>La planification %1 est en lecture seule, et %2 à côté d&apos;elle contient une modification inachevée de celle-ci, qui ne s&apos;applique qu&apos;à une planification modifiable. Aucun des deux fichiers n&apos;a été modifié&#xa0;; rendez la planification modifiable pour l&apos;ouvrir avec cette modification appliquée.</translation>
    </message>
    <message>
        <source>The path of the file %1 is too long to open: it may be at most %2 bytes long. Move the planning to a folder with a shorter path, or give it a shorter name.</source>
        <translation>Le chemin du fichier %1 est trop long pour l&apos;ouvrir&#xa0;: il peut compter au plus %2 octets. Déplacez la planification dans un dossier au chemin plus court, ou donnez-lui un nom plus court.</translation>
    </message>
</context>
<context>
    <name>Saving::Saver</name>
    <message>
        <source>Writing document file...</source>
        <translation>Écriture du fichier du document...</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 à côté de la planification %2 est un lien, qui pourrait mener les données de la planification vers un autre fichier.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is not a file that this program can use.</source>
        <translation>%1 à côté de la planification %2 n&apos;est pas un fichier que ce programme peut utiliser.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it. Move that file away, then save again.</source>
        <translation>%1 à côté de la planification %2 contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait. Déplacez ce fichier ailleurs, puis enregistrez de nouveau.</translation>
    </message>
    <message>
        <source>it is not a planning file, or it was encrypted with another key</source>
        <translation>ce n&apos;est pas un fichier de planification, ou il a été chiffré avec une autre clé</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: %2.</source>
        <translation>La planification %1 ne peut pas être enregistrée&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved.</source>
        <translation>La planification %1 ne peut pas être enregistrée.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation>Le dossier %1 n&apos;est pas accessible en écriture&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be set: %2.</source>
        <translation>Les autorisations de %1 ne peuvent pas être définies&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only.</source>
        <translation>La planification %1 est en lecture seule.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here.</source>
        <translation>Quelqu&apos;un d&apos;autre a enregistré la planification %1 après son ouverture ici.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>La planification %1 ne peut pas être lue.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read: %2.</source>
        <translation>La planification %1 ne peut pas être lue&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not hold the saved planning.</source>
        <translation>Le fichier %1 ne contient pas la planification enregistrée.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back.</source>
        <translation>La planification enregistrée %1 ne peut pas être relue.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back: %2.</source>
        <translation>La planification enregistrée %1 ne peut pas être relue&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The file %1 is no longer the planning that was opened here: it is another planning, an older copy of it, or no planning at all.</source>
        <translation>Le fichier %1 n&apos;est plus la planification ouverte ici&#xa0;: c&apos;est une autre planification, une copie plus ancienne de celle-ci, ou pas une planification du tout.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: its file was overwritten after it was opened here, and the parts of the planning that did not change are gone from it.</source>
        <translation>La planification %1 ne peut pas être enregistrée&#xa0;: son fichier a été écrasé après son ouverture ici, et les parties de la planification qui n&apos;ont pas changé n&apos;y sont plus.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the file it was opened from is gone, and the parts of the planning that did not change went with it.</source>
        <translation>La planification %1 ne peut pas être enregistrée&#xa0;: le fichier à partir duquel elle a été ouverte a disparu, et avec lui les parties de la planification qui n&apos;ont pas changé.</translation>
    </message>
    <message>
        <source>The planning %1 is not a file that this program can use.</source>
        <translation>La planification %1 n&apos;est pas un fichier que ce programme peut utiliser.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while saving it)...</source>
        <translation>Attente d&apos;un autre programme qui occupe la planification %1 (par exemple pendant qu&apos;il l&apos;enregistre)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while saving it). Try again when it has released it.</source>
        <translation>Un autre programme occupe la planification %1 (par exemple pendant qu&apos;il l&apos;enregistre). Réessayez lorsqu&apos;il l&apos;aura libérée.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it, and only %3, its owner, can move it away: ask them to, then save again.</source>
        <translation>%1 à côté de la planification %2 contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait, et seul %3, son propriétaire, peut le déplacer&#xa0;: demandez-le-lui, puis enregistrez de nouveau.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Only someone who may write the folder, such as %4, its owner, can move that file away and save the planning there.</source>
        <translation>La planification %1 ne peut pas être enregistrée&#xa0;: le dossier %2 ne peut pas être écrit, et %3 à côté de la planification contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait. Seule une personne autorisée à écrire dans le dossier, comme %4, son propriétaire, peut déplacer ce fichier et y enregistrer la planification.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Make the folder writable, move that file away, then save again.</source>
        <translation>La planification %1 ne peut pas être enregistrée&#xa0;: le dossier %2 ne peut pas être écrit, et %3 à côté de la planification contient une modification inachevée, que l&apos;ouverture de la planification lui appliquerait. Rendez le dossier modifiable, déplacez ce fichier, puis enregistrez de nouveau.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was saved here.</source>
        <translation>Quelqu&apos;un d&apos;autre a enregistré la planification %1 après son ouverture ici, et le fichier qu&apos;il a enregistré ne peut pas être remis en place&#xa0;: %2. Ce fichier est conservé sous le nom %3&#xa0;; le nom %1 mène désormais à la planification telle qu&apos;elle a été enregistrée ici.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was saved here. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Quelqu&apos;un d&apos;autre a enregistré la planification %1 après son ouverture ici, et le fichier qu&apos;il a enregistré ne peut être ni remis en place (%2) ni conservé à part (%3)&#xa0;: il se trouve dans %4, et le nom %1 mène désormais à la planification telle qu&apos;elle a été enregistrée ici. Déplacez ce fichier ailleurs avant qu&apos;une planification de son dossier soit de nouveau ouverte ou enregistrée, ce qui le supprimerait.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentController</name>
    <message>
        <source>Order %1 - Approval required</source>
        <translation>Commande %1 - Approbation requise</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>Commande %1</translation>
    </message>
    <message>
        <source>Authorizing on the server...</source>
        <translation>Autorisation sur le serveur...</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>The save of the planning was stopped before it finished: your changes are not saved.</source>
        <translation>L&apos;enregistrement de la planification a été arrêté avant la fin&#xa0;: vos modifications ne sont pas enregistrées.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentUiController</name>
    <message>
        <source>Preparing 3D scene...</source>
        <translation>Préparation de la scène 3D...</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler&#xa0;: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>ShellUi::Internal::Pages</name>
    <message>
        <source>the instructions for use</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>le mode d&apos;emploi</translation>
    </message>
    <message>
        <source>the technical support page</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la page de l&apos;assistance technique</translation>
    </message>
    <message>
        <source>the page for a forgotten password</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la page du mot de passe oublié</translation>
    </message>
</context>
<context>
    <name>ShellUi::SidePanelController</name>
    <message>
        <source>&lt;b&gt;Abutment&lt;/b&gt;</source>
        <translation>&lt;b&gt;Pilier&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Change the implant</source>
        <translation>Changer l&apos;implant</translation>
    </message>
    <message>
        <source>Show or hide the implant</source>
        <translation>Afficher ou masquer l&apos;implant</translation>
    </message>
    <message>
        <source>Show or hide the fixation screw</source>
        <translation>Afficher ou masquer la vis de fixation</translation>
    </message>
</context>
<context>
    <name>ShellUi::TranslationsMenu</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>SidePanelCollisionWidget</name>
    <message>
        <source>Collision</source>
        <translation>Collision</translation>
    </message>
    <message>
        <source>Show or hide the collision</source>
        <translation>Afficher ou masquer la collision</translation>
    </message>
</context>
<context>
    <name>SidePanelGroupWidget</name>
    <message>
        <source>Group Title</source>
        <translation>Titre du groupe</translation>
    </message>
    <message>
        <source>no items</source>
        <translation>aucun élément</translation>
    </message>
</context>
<context>
    <name>SidePanelImplantWidget</name>
    <message>
        <source>Change implant</source>
        <translation>Changer d&apos;implant</translation>
    </message>
</context>
<context>
    <name>SidePanelMeasurementWidget</name>
    <message>
        <source>Remove the measurement</source>
        <translation>Supprimer la mesure</translation>
    </message>
    <message>
        <source>Show or hide the measurement</source>
        <translation>Afficher ou masquer la mesure</translation>
    </message>
</context>
<context>
    <name>UiCommons::MessageDialog</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>Utilities::FileReplacement</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 ne peut pas être écrit&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be written to the disk: %2.</source>
        <translation>%1 ne peut pas être écrit sur le disque&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be replaced: %2.</source>
        <translation>%1 ne peut pas être remplacé&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be kept: %2.</source>
        <translation>Les autorisations de %1 ne peuvent pas être conservées&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 n&apos;est pas un fichier ordinaire.</translation>
    </message>
</context>
<context>
    <name>Utilities::SystemErrors</name>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>the disk space allowed to you is used up</source>
        <translation>l&apos;espace disque qui vous est attribué est épuisé</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>autorisation refusée</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>le disque est en lecture seule</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>le fichier ou le dossier n&apos;existe pas</translation>
    </message>
    <message>
        <source>a part of its path is not a folder</source>
        <translation>une partie de son chemin n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>son nom est trop long</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>c&apos;est un lien symbolique</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>le disque n&apos;a pas pu être lu ou écrit</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>trop de fichiers sont ouverts</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>le fichier dépasserait la taille permise par le système</translation>
    </message>
    <message>
        <source>it is a socket or a device, not a file</source>
        <translation>c&apos;est un socket ou un périphérique, pas un fichier</translation>
    </message>
    <message>
        <source>the device is not available</source>
        <translation>le périphérique n&apos;est pas disponible</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>il est en cours d&apos;utilisation</translation>
    </message>
    <message>
        <source>it is busy for the moment</source>
        <translation>il est occupé pour le moment</translation>
    </message>
    <message>
        <source>the operation was interrupted</source>
        <translation>l&apos;opération a été interrompue</translation>
    </message>
    <message>
        <source>the network share no longer knows it</source>
        <translation>le partage réseau ne le connaît plus</translation>
    </message>
    <message>
        <source>the network share does not answer</source>
        <translation>le partage réseau ne répond pas</translation>
    </message>
    <message>
        <source>the file system does not support this</source>
        <translation>le système de fichiers ne le permet pas</translation>
    </message>
    <message>
        <source>it lies on another file system</source>
        <translation>il se trouve sur un autre système de fichiers</translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation>il existe déjà</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>le dossier n&apos;est pas vide</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>la mémoire est insuffisante</translation>
    </message>
    <message>
        <source>it is too large for this system</source>
        <translation>il est trop volumineux pour ce système</translation>
    </message>
    <message>
        <source>it has too many links</source>
        <translation>il a trop de liens</translation>
    </message>
    <message>
        <source>the system reports error %1 (%2)</source>
        <translation>le système signale l&apos;erreur %1 (%2)</translation>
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
        <translation>G</translation>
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
